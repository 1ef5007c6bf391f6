/*
 * Checks how make_params turns a gate format and the user's overscan settings into strip
 * opacities, the second strip's start and the exposure. Table rows 0, 3 and 4 supply the real
 * formats, and an edited copy of row 4 supplies one with no perforated side.
 */
#include "kernels/overscan/overscan_assembler.h"

#include <gtest/gtest.h>

namespace talvoren {
namespace {

TEST(OverscanAssemblerParams, StripsFollowTheFormatsSidesAndTheFlip) {
    const auto& table = gates_table();
    states::Overscan overscan;
    struct Case {
        std::size_t format;
        bool flip;
        int mode;
        float first, second;
    };
    // Super 8mm draws the first side, Ultra 16mm the second; flip swaps them; OFF draws none.
    for (const Case c : {Case{0, false, 0, 1, 0}, Case{0, true, 0, 0, 1}, Case{3, false, 1, 0, 1},
                         Case{3, true, 1, 1, 0}, Case{4, true, 0, 1, 1}, Case{4, false, 2, 0, 0}}) {
        overscan.flip = c.flip;
        overscan.perforation_mode = c.mode;
        overscan.exposure = 0.5f;
        const OverscanAssembleParams p =
            OverscanAssembler::make_params(table[c.format], overscan, 400, 100);
        EXPECT_EQ(p.floats[OverscanAssembleParams::first_strip_opacity], c.first);
        EXPECT_EQ(p.floats[OverscanAssembleParams::second_strip_opacity], c.second);
        // The same start is expected in all six cases, so at 400 by 100 neither format, flip nor
        // mode may move the second strip, even when its opacity is 0.
        EXPECT_FLOAT_EQ(p.floats[OverscanAssembleParams::second_strip_start], 0.75f);
        EXPECT_FLOAT_EQ(p.floats[OverscanAssembleParams::exposure],
                        0.5f + table[c.format].exposure_offset);
    }
    // A format with neither side draws both when flipped, as the flip's table has it.
    OverscanBundleDefinition neither = table[4];
    neither.perforations_negative.first_side = false;
    neither.perforations_negative.second_side = false;
    // The settings object is shared with the loop above, whose last case left mode 2, which draws
    // no strip. Without this reset the flipped pass would get 0 instead of 1.
    overscan.perforation_mode = 0;
    for (const bool flipped : {false, true}) {
        overscan.flip = flipped;
        const OverscanAssembleParams p =
            OverscanAssembler::make_params(neither, overscan, 400, 100);
        EXPECT_EQ(p.floats[OverscanAssembleParams::first_strip_opacity], flipped ? 1.0f : 0.0f);
        EXPECT_EQ(p.floats[OverscanAssembleParams::second_strip_opacity], flipped ? 1.0f : 0.0f);
    }
}

}  // namespace
}  // namespace talvoren
