/*
 * Checks that gate_fit_size scales a source to the target's height or width, as by_height says,
 * and keeps its proportions and label.
 */
#include "kernels/overscan/gate_fit_size.h"

#include <gtest/gtest.h>

namespace talvoren {
namespace {

TextureDesc sized(std::uint64_t width, std::uint64_t height) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.label = "decoded";
    return desc;
}

TEST(GateFitSize, StripsTakeTheHeightAndGatesTheWidth) {
    const OverscanBundleDefinition& super35 = gates_table()[4];
    const states::Overscan overscan;  // scale at its minimum: e = 1
    struct Case {
        TextureDesc source;
        bool by_height;
        std::uint64_t width, height;
    };
    // Fractions are dropped: 663 x 1080 / 2254 is 317.67 and gives 317, and 2254 x 1920 / 4096 is
    // 1056.56 and gives 1056.
    for (const Case& c :
         {Case{sized(663, 2254), true, 317, 1080}, Case{sized(4096, 2254), false, 1920, 1056}}) {
        const TextureDesc fitted =
            gate_fit_size(super35, overscan, sized(1920, 1080), c.source, c.by_height);
        EXPECT_EQ(fitted.width, c.width);
        EXPECT_EQ(fitted.height, c.height);
        EXPECT_EQ(fitted.label, "decoded");
    }
}

}  // namespace
}  // namespace talvoren
