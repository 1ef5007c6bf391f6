/*
 * Guards the constants shared through the header and the class versions registered with cereal.
 * Choice tables are compared entry by entry, and the two colour matrices are multiplied to show
 * that each undoes the other. registered_version looks a type up in cereal's global registry.
 * Those numbers go into written documents and decide which keys a load demands, so a change to one
 * belongs together with a change to the loading code.
 */
#include "states/header_constants.h"

#include <gtest/gtest.h>

#include <armadillo>
#include <cstdint>
#include <typeindex>

#include "states/class_versions.h"

namespace talvoren::states {
namespace {

using talvoren::State;

TEST(HeaderConstants, ChoiceTablesPairValuesWithLabels) {
    EXPECT_EQ(color_mode_values, (std::vector<int>{0, 1}));
    EXPECT_EQ(color_mode_labels, (std::vector<std::string>{"Normal", "Luma"}));
    // Each value is also the index of its label, so 2 selects "OFF"; reordering one table alone
    // would mislabel the choices.
    EXPECT_EQ(perforation_mode_values, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(perforation_mode_labels, (std::vector<std::string>{"Negative", "Positive", "OFF"}));
    EXPECT_EQ(orientation_values, (std::vector<int>{0, 1}));
    EXPECT_EQ(orientation_labels, (std::vector<std::string>{"Vertical", "Horizontal"}));
    EXPECT_EQ(lut_size_values, (std::vector<int>{0, 1}));
    EXPECT_EQ(lut_size_labels, (std::vector<std::string>{"Small (17x17x17)", "Normal (33x33x33)"}));
    EXPECT_EQ(color_chart_labels,
              (std::vector<std::string>{"SG140, R0 (Orvik Lab)", "SG96, R0 (Orvik Lab)",
                                        "CC24 Passport"}));
    EXPECT_EQ(film_kind_labels, (std::vector<std::string>{"Cinematic", "Photo"}));
    // Base64 needs one symbol for each 6-bit value, hence 64.
    EXPECT_EQ(base64_chars.size(), 64u);
}

TEST(HeaderConstants, ColourMatricesAreInverse) {
    // The sizes must be right before going on, since the matrices below read 16 floats straight
    // from each pointer.
    ASSERT_EQ(ap1_to_rec709.size(), 16u);
    ASSERT_EQ(rec709_to_ap1.size(), 16u);
    EXPECT_FLOAT_EQ(ap1_to_rec709[0], 1.705051f);
    // Index 10 is 2 * 4 + 2, a diagonal element, so it is the same entry whether the table is
    // stored by rows or by columns.
    EXPECT_FLOAT_EQ(rec709_to_ap1[10], 0.86981463f);
    // Armadillo fills matrices column by column. If the tables are stored by rows, both arrive
    // transposed, but transposes of inverse matrices are inverse as well, so the check holds for
    // either layout. Converting to double keeps the multiplication from adding float rounding.
    const arma::mat a = arma::conv_to<arma::mat>::from(arma::fmat(ap1_to_rec709.data(), 4, 4));
    const arma::mat b = arma::conv_to<arma::mat>::from(arma::fmat(rec709_to_ap1.data(), 4, 4));
    const arma::mat identity(4, 4, arma::fill::eye);
    // Bounds the largest deviation of a single element. The table entries are themselves rounded
    // to float, so the product can't be expected to hit the identity exactly.
    EXPECT_LT(arma::abs(a * b - identity).max(), 1e-6);
    EXPECT_LT(arma::abs(b * a - identity).max(), 1e-6);
}

template <class T>
std::uint32_t registered_version() {
    // The reference reaches the registry itself and not a copy. It belongs to cereal's detail
    // namespace, so an update of the library may require changes here.
    auto& versions = cereal::detail::StaticObject<cereal::detail::Versions>::getInstance();
    // The registry is keyed by the hash of the type. For an unregistered type, at throws and the
    // test fails, where operator[] would quietly insert a new entry.
    return versions.mapping.at(std::type_index(typeid(T)).hash_code());
}

// Raising a class version has to be repeated here, which makes a change to the document format a
// deliberate step.
TEST(HeaderConstants, RegistryHoldsTheClassVersions) {
    EXPECT_EQ(registered_version<State>(), 7u);
    EXPECT_EQ(registered_version<Input>(), 8u);
    EXPECT_EQ(registered_version<FilmDamageProfileList>(), 3u);
    EXPECT_EQ(registered_version<FilmDamageProfileItem>(), 3u);
    EXPECT_EQ(registered_version<BloomProfileList>(), 1u);
    EXPECT_EQ(registered_version<BloomProfileItem>(), 1u);
    EXPECT_EQ(registered_version<HalationProfileList>(), 1u);
    EXPECT_EQ(registered_version<GrainProfileItem>(), 1u);
    EXPECT_EQ(registered_version<FilmBreathProfileList>(), 1u);
    EXPECT_EQ(registered_version<GateWeaveProfileItem>(), 1u);
    EXPECT_EQ(registered_version<PatchState>(), 2u);
    EXPECT_EQ(registered_version<Grain>(), 5u);
    EXPECT_EQ(registered_version<Vignette>(), 2u);
    EXPECT_EQ(registered_version<FilmDamage>(), 3u);
    EXPECT_EQ(registered_version<FilmBreath>(), 2u);
    EXPECT_EQ(registered_version<GateWeave>(), 2u);
    EXPECT_EQ(registered_version<Overscan>(), 2u);
    EXPECT_EQ(registered_version<FalseColors>(), 3u);
    EXPECT_EQ(registered_version<ClippingColors>(), 1u);
    EXPECT_EQ(registered_version<Output>(), 4u);
    EXPECT_EQ(registered_version<Export>(), 4u);
    EXPECT_EQ(registered_version<Developer>(), 2u);
    EXPECT_EQ(registered_version<FilmProfile>(), 3u);
    EXPECT_EQ(registered_version<FilmCompression>(), 1u);
    EXPECT_EQ(registered_version<CLutFile>(), 3u);
    EXPECT_EQ(registered_version<Expand>(), 2u);
    EXPECT_EQ(registered_version<SplitToning>(), 2u);
    EXPECT_EQ(registered_version<Print>(), 5u);
    EXPECT_EQ(registered_version<ColorHead>(), 2u);
    EXPECT_EQ(registered_version<Camera>(), 2u);
    EXPECT_EQ(registered_version<Halation>(), 3u);
    EXPECT_EQ(registered_version<Bloom>(), 2u);
    EXPECT_EQ(registered_version<CAReduction>(), 1u);
    EXPECT_EQ(registered_version<WhiteBalance>(), 1u);
    EXPECT_EQ(registered_version<Cut>(), 1u);
    EXPECT_EQ(registered_version<Transform>(), 2u);
    // These six types share version 1, so they are checked in one loop.
    for (auto version : {registered_version<Warp>(), registered_version<Angle>(),
                         registered_version<Crop>(), registered_version<Point>(),
                         registered_version<Position>(), registered_version<Translate>()}) {
        EXPECT_EQ(version, 1u);
    }
}

}  // namespace
}  // namespace talvoren::states
