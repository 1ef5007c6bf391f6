/*
 * Checks that OutputBlendKernel mixes the unprocessed input with the processed frame by the user's
 * opacity. Each case sets a percentage in State, runs the kernel, compares the destination with
 * reference() computed from the expected fraction, and reads that fraction back from the recorded
 * launch. Separate tests cover the default opacity and a kernel given no input frame.
 */
#include "kernels/post/output_blend_kernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

// Reference: input + (processed - input) x opacity; exactly the processed frame at 1 and the
// input at 0.
test::Image reference(const test::Image& processed, const test::Image& input, float opacity) {
    // The ends return a frame untouched because the formula cannot: at opacity 1 a NaN in the
    // input would still spread through u, and at 0 an infinite processed value would give infinity
    // times 0, which is NaN.
    if (opacity == 1.0f) {
        return processed;
    }
    if (opacity == 0.0f) {
        return input;
    }
    test::Image out(processed.width, processed.height);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            const float s = processed.pixels[i][c];
            const float u = input.pixels[i][c];
            // For example u = 2, s = 4 and opacity 0.5 give 2 + 2 x 0.5 = 3.
            out.pixels[i][c] = u + (s - u) * opacity;
        }
    }
    return out;
}

// Percent and bound are stated separately so that the conversion between them is tested too: 50
// has to arrive as 0.5.
struct BlendCase {
    const char* name;
    float percent;  // output.opacity as the user sets it
    float bound;    // what the kernel gets
};

class OutputBlendKernelTest : public test::PathTest<BlendCase> {};

TEST_P(OutputBlendKernelTest, MixesInputToProcessedByOpacity) {
    const BlendCase& c = test_case();
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        // Both frames carry NaN and infinities, in different rows: neither end lets the other's
        // through.
        const test::Image processed = test::light_ramp(extent, 4);
        test::Image input = test::varied(extent.width, extent.height);
        // The rows start at 9, so frames of 12 rows or fewer keep a finite input.
        if (extent.height > 12) {
            test::put_non_finite_rows(input, 9);
        }
        State state;
        state.output.opacity.value = c.percent;
        const Texture destination = test::blank(extent.width, extent.height);
        cudacpu::testing::clear_launches();
        OutputBlendKernel(test::stream(), state, test::upload(input), test::upload(processed),
                          destination, false, "")
            .process();
        // At either end the result has to be one of the frames bit for bit; only a real mix may
        // differ by rounding.
        const test::Tolerance tolerance =
            c.bound == 0.0f || c.bound == 1.0f ? test::bit_exact : test::Tolerance{1e-6, 1e-6};
        EXPECT_TRUE(test::images_match(reference(processed, input, c.bound),
                                       test::download(destination), tolerance));
        const auto launches = test::launches_of("kernel_talvoren_output_blend");
        // Asserted, not just expected, because the next line indexes the list. It also states that
        // opacities 0 and 1 still run the blend kernel once instead of taking a shortcut.
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].argument<float>(OutputBlendKernel::Args::opacity), c.bound);
    }
}

INSTANTIATE_TEST_SUITE_P(Opacities, OutputBlendKernelTest,
                         test::on_both_paths(::testing::Values(BlendCase{"full", 100.0f, 1.0f},
                                                               BlendCase{"none", 0.0f, 0.0f},
                                                               BlendCase{"half", 50.0f, 0.5f})),
                         test::path_test_name);

TEST(OutputBlendKernelDefaults, TheDefaultOpacityBindsOne) {
    // Needs no device: it converts the opacity of an untouched State, so a changed default or
    // range shows up here.
    EXPECT_EQ(range_remap(State{}.output.opacity), 1.0f);
}

class OutputBlendWithoutInputTest : public test::KernelTest {};

TEST_F(OutputBlendWithoutInputTest, PassesTheProcessedFrame) {
    const test::Image processed = test::ramp(19, 7);
    State state;
    // Half opacity makes the missing input matter: blending with a black frame would halve the
    // picture, whereas the test wants the processed frame whole.
    state.output.opacity.value = 50.0f;
    const Texture destination = test::blank(19, 7);
    OutputBlendKernel(test::stream(), state, nullptr, test::upload(processed), destination, false,
                      "")
        .process();
    EXPECT_TRUE(test::images_match(processed, test::download(destination), {1e-6, 1e-6}));
}

}  // namespace
}  // namespace talvoren
