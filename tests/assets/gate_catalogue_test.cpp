/*
 * The gate table is checked for its seven formats, their perforations and gate variants, and for
 * how variants are found by id. Labels, offsets and sides are matched by table position, so
 * reordering the formats breaks these expectations. Lookups must return the table's own elements
 * and throw for an unknown id.
 */
#include "assets/gate_catalogue.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace talvoren {
namespace {

TEST(GateCatalogue, SevenFormatsWithTheirTexts) {
    const auto& table = gates_table();
    ASSERT_EQ(table.size(), 7u);
    const std::vector<std::string> labels = {"Super 8mm 1.33:1",
                                             "Standard 16mm 1.37:1",
                                             "Super 16mm 1.66:1",
                                             "Ultra 16mm 1.85:1",
                                             "Super 35mm 1.37:1",
                                             "Widescreen 35mm 1.85:1",
                                             "Ultra Panavision 65mm 2.76:1"};
    // The four smaller formats have no offset; the 35mm and 65mm ones, from index 4 on, have 1.
    const float exposure_offsets[] = {0, 0, 0, 0, 1, 1, 1};
    // (first, second) perforation sides.
    const bool sides[7][2] = {{true, false}, {true, true}, {true, false}, {false, true},
                              {true, true},  {true, true}, {true, true}};
    for (std::size_t f = 0; f < table.size(); ++f) {
        const OverscanBundleDefinition& d = table[f];
        SCOPED_TRACE(d.id);
        EXPECT_EQ(d.label, labels[f]);
        EXPECT_EQ(d.tags, (std::vector<std::int32_t>{0, 1}));
        EXPECT_EQ(d.exposure_offset, exposure_offsets[f]);
        // The negative and positive perforations must agree on their sides, so one `sides` row
        // serves both.
        for (const OverscanPatch* p : {&d.perforations_negative, &d.perforations_positive}) {
            EXPECT_EQ(p->first_side, sides[f][0]);
            EXPECT_EQ(p->second_side, sides[f][1]);
            // Stops the test before the null pointer would be dereferenced on the next line.
            ASSERT_NE(p->images, nullptr);
            EXPECT_EQ(p->images->size(), 10u);
        }
        // Indices 0 and 3 are used below, so a wrong count has to end the test here.
        ASSERT_EQ(d.variants.size(), 4u);
        EXPECT_EQ(d.variants[0].state.id, "film_gate_neat_normal");
        EXPECT_EQ(d.variants[3].state.name, "OFF");
        // The empty gate has a single image where the rounded one has ten.
        EXPECT_EQ(d.find_variant("film_gate_empty").images->size(), 1u);
        EXPECT_EQ(d.find_variant("film_gate_neat_rounded").images->size(), 10u);
        EXPECT_EQ(d.variants[0].state.reference_size, 3840u);
    }
    EXPECT_EQ(table[6].geometry.frame_size.x(), 8400.0f);
    EXPECT_EQ(table[5].geometry.p1.y(), 1616.0f);
}

// The format at index 2 spells its id with a capital S, unlike the other six, so the lower-case id
// must fail there and succeed elsewhere.
TEST(GateCatalogue, FindVariantIsCaseSensitive) {
    const auto& table = gates_table();
    const OverscanBundleDefinition& super16 = table[2];
    // Equal addresses prove that a reference into `variants` is returned, not a copy.
    EXPECT_EQ(&super16.find_variant("film_gate_neat_Sharp"), &super16.variants[1]);
    try {
        super16.find_variant("film_gate_neat_sharp");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Gate film_gate_neat_sharp not found: ");
    }
    // Index 2 is left out because its lookup of this spelling throws.
    for (std::size_t f : {0u, 1u, 3u, 4u, 5u, 6u}) {
        EXPECT_EQ(&table[f].find_variant("film_gate_neat_sharp"), &table[f].variants[1]);
    }
}

}  // namespace
}  // namespace talvoren
