/*
 * Checks which stream spaces StreamInputPlugin offers under different host settings and what each
 * entry carries: names, types, embedded tables and transform functions. The settings live in
 * process-wide options, so each test applies its values first and only then constructs the plugin
 * it inspects. The fixture saves the options before a test and restores them afterwards, which
 * keeps tests independent of their order. Entries are reached by position or through find_by_id,
 * and a position of -1 yields the default space.
 */
#include "processor/stream_input_plugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/plugin_options.h"

namespace talvoren::processor::video {
namespace {

// The three process-wide options as one value, so they can be saved, applied and restored
// together.
struct HostSettings {
    std::int32_t host_mode;
    bool input_space_flag;
    bool input_flag;
};

// The host processing options are process-wide: each test sets its own and puts back the old.
class StreamInputPluginTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = {plugin_options::host_mode(), plugin_options::input_space_flag(),
                  plugin_options::input_flag()};
    }
    // GoogleTest calls this even after a fatal assertion in the test body, so a failing test does
    // not pass its settings on.
    void TearDown() override { apply(saved_); }

    static void apply(const HostSettings& settings) {
        plugin_options::set_host_mode(settings.host_mode);
        plugin_options::set_input_space_flag(settings.input_space_flag);
        plugin_options::set_input_flag(settings.input_flag);
    }

    // Collects ids by position, so comparing the result checks the order of the list as well as
    // its contents.
    static std::vector<std::string> ids(const StreamInput& input) {
        std::vector<std::string> result;
        for (std::size_t i = 0; i < input.space_count(); ++i) {
            result.push_back(input.get_space(static_cast<std::int64_t>(i)).id);
        }
        return result;
    }

  private:
    HostSettings saved_{};
};

// The rows show three rules. In mode 0 the input flag appends the camera, and the space flag adds
// four entries after the base three. Mode 1 with both flags set has the same list without the two
// dvr entries. Modes 2 and 3 offer a single space, which is also the default, even with the input
// flag set.
TEST_F(StreamInputPluginTest, HostSettingsChooseTheList) {
    struct Case {
        HostSettings settings;
        std::vector<std::string> ids;
        std::string default_id;
    };
    const std::vector<Case> cases = {
        // What the load action stores.
        {{0, false, false}, {"rec_709_g22", "rec_2020_g22", "apple_gamma"}, "rec_709_g22"},
        // Before the load action: the camera source is still listed.
        {{0, false, true}, {"rec_709_g22", "rec_2020_g22", "apple_gamma", "camera"}, "rec_709_g22"},
        {{0, true, false},
         {"rec_709_g22", "rec_2020_g22", "apple_gamma", "aces_cct_ap1", "dvr_wg_rec709",
          "dvr_wg_intermediate", "cineon_log"},
         "rec_709_g22"},
        {{1, true, true},
         {"rec_709_g22", "rec_2020_g22", "apple_gamma", "aces_cct_ap1", "cineon_log", "camera"},
         "rec_709_g22"},
        {{2, true, true}, {"aces_linear"}, "aces_linear"},
        {{3, false, true}, {"aces_cct_ap1"}, "aces_cct_ap1"},
    };
    for (const Case& c : cases) {
        apply(c.settings);
        // Constructed inside the loop, after apply, so each row gets a plugin that sees its own
        // settings.
        const StreamInputPlugin input;
        const std::string label = "host mode " + std::to_string(c.settings.host_mode);
        EXPECT_EQ(ids(input), c.ids) << label;
        // -1 is never a valid position, so this reads the default space rather than a list entry.
        EXPECT_EQ(input.get_space(-1).id, c.default_id) << label;
    }
}

TEST_F(StreamInputPluginTest, NamesAndTypesOfTheEntries) {
    // Mode 0 with both flags gives the longest list in these tests, eight entries, so one pass
    // covers each kind of entry.
    apply({0, true, true});
    const StreamInputPlugin input;
    const std::vector<std::string> names = {"Rec.709",         "Rec.2020",
                                            "Apple Gamma 2.0", "ACEScct (AP1)",
                                            "DVR WG/Rec709",   "DVR WG/Intermediate",
                                            "Cineon Film Log", "Choose Camera"};
    ASSERT_EQ(input.space_count(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const StreamSpace& space = input.get_space(static_cast<std::int64_t>(i));
        EXPECT_EQ(space.name, names[i]);
        const bool camera = space.id == "camera";
        EXPECT_EQ(space.type, camera ? 30 : 0) << space.id;
        // Only the three base spaces at positions 0 to 2 and the camera, which comes last, can be
        // expanded; the log and table spaces between them cannot.
        const bool expandable = i < 3 || camera;
        EXPECT_EQ(space.expandable, expandable) << space.id;
    }
    EXPECT_EQ(input.find_by_name("Rec.709"), 0);
    // A display name is not an id: the text just found by name must miss here and give -1.
    EXPECT_EQ(input.find_by_id("Rec.709"), -1);
}

TEST_F(StreamInputPluginTest, TableSpacesCarryTheEmbeddedLuts) {
    apply({0, true, false});
    const StreamInputPlugin input;
    for (const char* id : {"aces_cct_ap1", "dvr_wg_rec709", "dvr_wg_intermediate"}) {
        // The reference points into the plugin, which has to outlive it. An id missing from the
        // list would turn into -1 and so select the default space.
        const StreamSpace::TransformLut& lut = input.get_space(input.find_by_id(id)).transform_lut;
        EXPECT_FALSE(lut.is_identity) << id;
        // Both directions must be embedded with the same dimensions, since these spaces are
        // converted in and back through tables.
        for (const EmbeddedLut3D* table : {&lut.forward, &lut.inverse}) {
            EXPECT_TRUE(table->present) << id;
            EXPECT_EQ(table->size, 65) << id;
            EXPECT_EQ(table->channels, 4) << id;
        }
    }
    // Cineon film log decodes through its table and has none for the way back.
    const StreamSpace::TransformLut& cineon =
        input.get_space(input.find_by_id("cineon_log")).transform_lut;
    EXPECT_TRUE(cineon.forward.present);
    EXPECT_FALSE(cineon.inverse.present);
    // The base spaces need no table in either direction, so their lookup part is marked as
    // identity and both tables are absent.
    for (const char* id : {"rec_709_g22", "rec_2020_g22", "apple_gamma"}) {
        const StreamSpace::TransformLut& lut = input.get_space(input.find_by_id(id)).transform_lut;
        EXPECT_TRUE(lut.is_identity) << id;
        EXPECT_FALSE(lut.forward.present) << id;
        EXPECT_FALSE(lut.inverse.present) << id;
    }
}

TEST_F(StreamInputPluginTest, TransformFunctionsFollowTheHostMode) {
    // Shared by two cases below: apple_gamma in mode 0 and the first base space in mode 1 must
    // carry exactly these parameters.
    const StreamSpace::TransformParams gamma{1, {1.1111112f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}};

    apply({0, false, false});
    const StreamInputPlugin standard;
    // In mode 0 the first space has a default-constructed function, so nothing is set on it beyond
    // the defaults.
    EXPECT_EQ(standard.get_space(0).transform_func, StreamSpace::TransformFunc{});
    const StreamSpace::TransformFunc& apple = standard.get_space(2).transform_func;
    EXPECT_FALSE(apple.is_identity);
    EXPECT_EQ(apple.params, gamma);
    // A tolerance of 0 makes this an exact comparison with the identity matrix.
    EXPECT_TRUE(
        arma::approx_equal(apple.forward_matrix, arma::fmat44(arma::fill::eye), "absdiff", 0.0f));

    apply({1, false, false});
    const StreamInputPlugin mode_one;
    const StreamSpace::TransformFunc& base = mode_one.get_space(0).transform_func;
    EXPECT_FALSE(base.is_identity);
    EXPECT_EQ(base.params, gamma);
    // Same parameters as apple_gamma above, but here the matrices are all zero instead of
    // identity. Code that reads them must not assume that a matrix which does no conversion is
    // always the unit matrix.
    EXPECT_TRUE(arma::all(arma::vectorise(base.forward_matrix) == 0.0f));
    EXPECT_TRUE(arma::all(arma::vectorise(base.inverse_matrix) == 0.0f));
    EXPECT_EQ(base.ext_params, (std::array<float, 11>{}));
}

}  // namespace
}  // namespace talvoren::processor::video
