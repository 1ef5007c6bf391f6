/*
 * Checks the false colour kernel, which replaces a pixel's colour with one of 16 palette rows
 * chosen by its luma. The path tests switch the scale off and compare whole images with a CPU
 * reference, or walk a grey ramp through the rows. The scale tests check the palette size bound to
 * the launch, and then draw the scale over a black frame and read its bar from top to bottom.
 * palette_row turns an output colour back into its row, so the tests can reason in row numbers.
 */
#include "kernels/post/false_colors_kernel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "assets/plugin_options.h"
#include "cudacpu/testing.h"
#include "kernels/post/overlay_image_cache.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

// The palette as the table of levels gives it, darkest first.
constexpr std::array<std::array<float, 3>, 16> palette{{
    {0.28f, 0.16f, 0.31f},
    {0.16f, 0.36f, 0.53f},
    {0.22f, 0.48f, 0.61f},
    {0.30f, 0.59f, 0.65f},
    {0.42f, 0.60f, 0.63f},
    {0.51f, 0.55f, 0.48f},
    {0.48f, 0.70f, 0.35f},
    {0.59f, 0.64f, 0.59f},
    {0.84f, 0.53f, 0.50f},
    {0.87f, 0.66f, 0.64f},
    {0.85f, 0.86f, 0.78f},
    {0.95f, 0.93f, 0.52f},
    {1.00f, 0.97f, 0.33f},
    {0.95f, 0.65f, 0.23f},
    {0.93f, 0.27f, 0.18f},
    {0.80f, 0.10f, 0.05f},
}};

// Exact equality works because the kernel is expected to write palette entries unblended. The 16
// colours are all different, so a match is unique; -1 means the pixel was mixed or is not a
// palette colour.
int palette_row(const test::Rgba& colour) {
    for (std::size_t row = 0; row < palette.size(); ++row) {
        if (colour.r == palette[row][0] && colour.g == palette[row][1] &&
            colour.b == palette[row][2]) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

// Reference: Rec. 709 luma of the pixel, row floor(16 clamp(l, 0, 1)) at most 15, NaN row 0;
// alpha kept.
test::Image reference(const test::Image& source) {
    test::Image out(source.width, source.height);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        const test::Rgba& p = source.pixels[i];
        const float l = 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b;
        // A luma of 0.5 gives row 8, while 1.0 gives 16 and is held to 15. NaN has to be sorted
        // out first: clamp passes it through, and converting it to int is undefined.
        const int row =
            std::isnan(l)
                ? 0
                : std::min(15, static_cast<int>(std::floor(16.0f * std::clamp(l, 0.0f, 1.0f))));
        out.pixels[i] = {palette[row][0], palette[row][1], palette[row][2], p.a};
    }
    return out;
}

// Leaves the scale out, so the picture can be compared over its full area with a reference that
// knows nothing of the bar.
FalseColorsKernel without_scale(const Texture& source, const Texture& destination) {
    return FalseColorsKernel(test::stream(), {false}, source, destination, false, "");
}

class FalseColorsKernelTest : public test::PathTest<> {};

TEST_P(FalseColorsKernelTest, AGreyRampStepsThroughTheRowsInOrder) {
    constexpr int width = 64;
    test::Image ramp(width, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < width; ++x) {
            // Sampling at pixel centres keeps values off the row borders. Here 16 v is (x + 0.5) /
            // 4, so x = 3 gives 0.875, row 0, and x = 4 gives 1.125, row 1; the nearest border is
            // 0.125 away, far more than the luma sum's rounding error.
            const float v = (static_cast<float>(x) + 0.5f) / width;
            ramp.at(x, y) = {v, v, v, 0.5f};
        }
    }
    const Texture destination = test::blank(width, 3);
    without_scale(test::upload(ramp), destination).process();
    const test::Image out = test::download(destination);
    for (int x = 0; x < width; ++x) {
        EXPECT_EQ(palette_row(out.at(x, 1)), x / 4) << x;
        EXPECT_EQ(out.at(x, 1).a, 0.5f);
    }
}

TEST_P(FalseColorsKernelTest, MatchesTheReference) {
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const test::Image source = test::light_ramp(extent, 4);
        const Texture destination = test::blank(extent.width, extent.height);
        without_scale(test::upload(source), destination).process();
        EXPECT_TRUE(
            test::images_match(reference(source), test::download(destination), test::bit_exact));
    }
}

TEST_P(FalseColorsKernelTest, WithoutTheScaleAGarbageDestinationMatchesAFreshOne) {
    const test::Image source = test::varied(37, 23);
    const Texture fresh = test::blank(37, 23);
    // Filled with values from -5 to 5, so anything the kernel read or kept from its destination
    // would show up as a difference.
    const Texture garbage = test::upload(test::random_image(37, 23, -5.0f, 5.0f, 7));
    without_scale(test::upload(source), fresh).process();
    without_scale(test::upload(source), garbage).process();
    EXPECT_TRUE(
        test::images_match(test::download(fresh), test::download(garbage), test::bit_exact));
    // Two equal outputs could both be wrong, so one of them is also held against the reference.
    EXPECT_TRUE(test::images_match(reference(source), test::download(garbage), test::bit_exact));
}

INSTANTIATE_TEST_SUITE_P(Paths, FalseColorsKernelTest, test::both_paths, test::path_test_name);

class FalseColorsScaleTest : public test::KernelTest {};

TEST_F(FalseColorsScaleTest, BindsThePaletteAndItsRowCount) {
    const Texture frame = test::blank(5, 4);
    without_scale(frame, frame).process();
    const auto launches = test::launches_of("kernel_falseColor");
    ASSERT_EQ(launches.size(), 1u);
    // The count must agree with the palette's length, as it bounds the rows a luma can select.
    EXPECT_EQ(launches[0].argument<int>(FalseColorsKernel::PassArgs::palette_count), 16);
}

TEST_F(FalseColorsScaleTest, TheBarRunsFromRowFifteenAtItsTopToZero) {
    // The overlay mode is an option kept outside the kernel, so it is set before the kernel is
    // built and run.
    plugin_options::set_false_colors_overlay_mode(1000);
    const Texture source = test::blank(1920, 1080);
    const Texture destination = test::blank(1920, 1080);
    FalseColorsKernel(test::stream(), source, destination, false, "").process();
    const test::Image out = test::download(destination);
    // The ramp fits at half size from (0, 0): its bar lies about columns 81 to 111 and picture
    // rows 75 to 1004; the frame's rows run from the bottom, so the picture's top is row 1004.
    // Probes 20 rows apart, wider than the resampling's ripple at the ramp's 8-bit steps.
    EXPECT_EQ(palette_row(out.at(96, 1079 - 80)), 15);
    int previous = 15;
    std::set<int> seen;
    // Walks down the picture from row 80 to row 1000 in 47 probes. A bar of about 930 rows gives
    // each colour some 58, so a step of 20 lands in every one at least twice.
    for (int y = 1079 - 80; y >= 1079 - 1000; y -= 20) {
        const int row = palette_row(out.at(96, y));
        // A blended colour gives -1, which would pass the check for falling order below, so it is
        // refused first.
        ASSERT_GE(row, 0) << y;
        EXPECT_LE(row, previous) << y;
        previous = row;
        seen.insert(row);
    }
    EXPECT_EQ(previous, 0);
    // Together with the falling order from 15 to 0, sixteen different rows mean that none was
    // skipped.
    EXPECT_EQ(seen.size(), 16u);
    // Outside the pictures the black frame is row 0.
    EXPECT_EQ(palette_row(out.at(1500, 540)), 0);
    plugin_options::set_false_colors_overlay_mode(0);
}

}  // namespace
}  // namespace talvoren
