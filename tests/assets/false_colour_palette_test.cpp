/*
 * The palette's flattening into plain floats is checked by size and at both ends, along with how a
 * float3 treats too few or too many initialisers.
 */
#include "assets/false_colour_palette.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace talvoren {
namespace {

TEST(FalseColourPalette, FlattensSixteenRowsIntoFortyEightFloats) {
    const std::vector<float> values = make_false_colour_values();
    ASSERT_EQ(values.size(), 48u);
    EXPECT_EQ(false_colour_palette.size(), 16u);
    // The first and last triples show that rows keep their order and that each contributes its
    // three components together: 16 x 3 = 48.
    EXPECT_EQ((std::vector<float>(values.begin(), values.begin() + 3)),
              (std::vector<float>{0.28f, 0.16f, 0.31f}));
    EXPECT_EQ((std::vector<float>(values.end() - 3, values.end())),
              (std::vector<float>{0.80f, 0.10f, 0.05f}));
}

TEST(MathFloat3, FillsMissingComponentsAndRefusesAFourth) {
    const math::float3 v{1.0f, 2.0f};
    EXPECT_EQ(v.x(), 1.0f);
    EXPECT_EQ(v.y(), 2.0f);
    EXPECT_EQ(v.z(), 0.0f);
    try {
        const math::float3 w{1.0f, 2.0f, 3.0f, 4.0f};
        // Reached only if construction did not throw; printing `w.z()` also puts the object to
        // use.
        ADD_FAILURE() << w.z();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Col::fixed: initialiser list is too long");
    }
}

}  // namespace
}  // namespace talvoren
