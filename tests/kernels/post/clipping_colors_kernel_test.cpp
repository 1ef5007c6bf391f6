/*
 * Checks the clipping marks against a CPU reference over a range of odd extents on both paths,
 * then checks separately which levels reach the launch. The picture tests take their levels from a
 * default State, so they follow a change of defaults; the binding test holds the numbers
 * themselves.
 */
#include "kernels/post/clipping_colors_kernel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cudacpu/testing.h"
#include "states/state.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

// Reference: largest colour channel above high (or NaN) red, else smallest below low blue,
// else unchanged; alpha kept.
test::Image reference(const test::Image& source, float low, float high) {
    test::Image out = source;
    for (test::Rgba& p : out.pixels) {
        // NaN is looked for by itself because fmax and fmin skip it: fmax(NaN, 0.5) is 0.5, and
        // such a pixel would pass as unclipped.
        const bool nan = std::isnan(p.r) || std::isnan(p.g) || std::isnan(p.b);
        // Both comparisons are strict, so a channel equal to a level is left alone. The high test
        // goes first, so a pixel such as (-1, 0.5, 2), beyond both levels, turns red and not blue.
        if (nan || std::fmax(p.r, std::fmax(p.g, p.b)) > high) {
            p = {1.0f, 0.0f, 0.0f, p.a};
        } else if (std::fmin(p.r, std::fmin(p.g, p.b)) < low) {
            p = {0.0f, 0.0f, 1.0f, p.a};
        }
    }
    return out;
}

class ClippingColorsKernelTest : public test::PathTest<> {};

TEST_P(ClippingColorsKernelTest, MarksExactlyThePixelsBeyondItsLevels) {
    const State state;
    const float low = state.output.clipping_colors.low;
    const float high = state.output.clipping_colors.high;
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        test::Image source = test::light_ramp(extent, 4);
        // Pixels on the levels themselves stay.
        source.pixels.front() = {low, 0.5f, high, 0.25f};
        const Texture destination = test::blank(extent.width, extent.height);
        ClippingColorsKernel(test::stream(), {low, high}, test::upload(source), destination, false,
                             "")
            .process();
        EXPECT_TRUE(test::images_match(reference(source, low, high), test::download(destination),
                                       test::bit_exact));
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ClippingColorsKernelTest, test::both_paths, test::path_test_name);

class ClippingColorsBindingTest : public test::KernelTest {};

TEST_F(ClippingColorsBindingTest, BindsTheDefaultLevels) {
    const State state;
    const Texture frame = test::blank(3, 2);
    ClippingColorsKernel kernel(test::stream(), frame, frame, false, "");
    // This constructor takes no levels, so they must be set before process for the launch to carry
    // them.
    kernel.set_options({state.output.clipping_colors.low, state.output.clipping_colors.high});
    kernel.process();
    const auto launches = test::launches_of("kernel_clipping_colors");
    ASSERT_EQ(launches.size(), 1u);
    // Written out as literals so that a changed default in State fails here.
    EXPECT_EQ(launches[0].argument<float>(ClippingColorsKernel::Args::low), 0.019607844f);
    EXPECT_EQ(launches[0].argument<float>(ClippingColorsKernel::Args::high), 0.98039216f);
}

}  // namespace
}  // namespace talvoren
