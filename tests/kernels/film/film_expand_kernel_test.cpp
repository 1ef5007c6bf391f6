/*
 * Checks the film expand kernel, which stretches the range between a black and a white point over
 * 0..1, against a double-precision model fed from the same State. Parameterised tests upload a
 * source, run process() into a blank destination and compare the download, on both the block and
 * the per-pixel path. Where the model can't serve, because the two points meet, the output is only
 * required to be finite. A last test reads the arguments of the recorded launch.
 */
#include "kernels/film/film_expand_kernel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cudacpu/testing.h"
#include "states/state.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

double luma(const Rgba& p) {
    return 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
}

// The range from blacks to whites (percent) stretched over 0..1 and mixed with the source by
// impact: per channel (mode 0) or on the luminance, whose change every channel takes (mode 1).
// Channels that are not finite (in mode 1, pixels whose luminance is not) stay as they are.
Image reference(const Image& source, const states::Expand& expand) {
    const double low = expand.blacks.value / 100.0;
    // The span divides below, so the model needs whites different from blacks; each ExpandCase
    // keeps them apart.
    const double span = expand.whites.value / 100.0 - low;
    const double impact = expand.value.impact;
    // Nothing is clamped: values under the blacks go negative and those over the whites pass 1.
    // With points 5 and 95 at full impact, 0.05 gives 0, 0.5 stays 0.5 and 0.95 gives 1.
    const auto expanded = [&](double v) { return v + ((v - low) / span - v) * impact; };
    Image out = source;
    for (Rgba& p : out.pixels) {
        if (expand.value.mode == 1) {
            const double y = luma(p);
            // A NaN or infinity in one channel makes the sum not finite, so this one check covers
            // the three channels. Without it the change would be NaN and spoil the finite ones
            // too.
            if (std::isfinite(y)) {
                // Adding one change keeps the differences between channels, where a stretch per
                // channel would widen them. With points 10 and 80, a luminance of 0.45 becomes 0.5
                // and each channel gains 0.05.
                const double change = expanded(y) - y;
                p = {static_cast<float>(p.r + change), static_cast<float>(p.g + change),
                     static_cast<float>(p.b + change), p.a};
            }
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            // Here channels are independent, so a pixel with a NaN in red still has green and blue
            // stretched.
            if (std::isfinite(p[c])) {
                p[c] = static_cast<float>(expanded(p[c]));
            }
        }
    }
    return out;
}

// Blacks and whites are in percent as the sliders hold them, while impact is already a fraction
// and reaches the formula unscaled.
struct ExpandCase {
    const char* name;
    float blacks;
    float whites;
    float impact;
    int mode;
};

class FilmExpandKernelTest : public test::PathTest<ExpandCase> {};

TEST_P(FilmExpandKernelTest, MatchesTheStretch) {
    const ExpandCase& c = test_case();
    State state;
    state.expand.blacks.value = c.blacks;
    state.expand.whites.value = c.whites;
    state.expand.value.impact = c.impact;
    state.expand.value.mode = c.mode;
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent);
        const Texture destination = test::blank(extent.width, extent.height);
        FilmExpandKernel(test::stream(), state, test::upload(source), destination, false, "")
            .process();
        EXPECT_TRUE(test::images_match(reference(source, state.expand), test::download(destination),
                                       {.absolute = 1e-6, .relative = 1e-5}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilmExpandKernelTest,
    test::on_both_paths(::testing::Values(ExpandCase{"normal", 5.0f, 95.0f, 1.0f, 0},
                                          ExpandCase{"normal_half", -10.0f, 110.0f, 0.5f, 0},
                                          ExpandCase{"luma", 10.0f, 80.0f, 1.0f, 1},
                                          ExpandCase{"luma_third", 20.0f, 60.0f, 0.3f, 1})),
    test::path_test_name);

class FilmExpandNeutralTest : public test::PathTest<> {};

TEST_P(FilmExpandNeutralTest, NeutralSettingsCopyTheSource) {
    // Two separate ways to be neutral: points at 0 and 100 make the stretch itself the identity,
    // and zero impact drops a stretch that would change the image.
    State points;  // blacks 0, whites 100
    State no_impact;
    no_impact.expand.blacks.value = 10.0f;
    no_impact.expand.value.impact = 0.0f;
    for (const State* state : {&points, &no_impact}) {
        for (const int mode : {0, 1}) {
            // A copy, because the two states are shared by the passes for both modes.
            State s = *state;
            s.expand.value.mode = mode;
            const Image source = test::light_ramp({37, 23});
            const Texture destination = test::blank(37, 23);
            FilmExpandKernel(test::stream(), s, test::upload(source), destination, false, "")
                .process();
            // Bit-exact, so neutral settings may not leave even a rounding difference in either
            // mode.
            EXPECT_TRUE(test::images_match(source, test::download(destination), test::bit_exact))
                << "mode " << mode;
        }
    }
}

// Blacks at their highest and whites at their lowest meet at 0.3: the stretch stays finite.
TEST_P(FilmExpandNeutralTest, PointsThatMeetStayFinite) {
    State state;
    // Taken from the records' own limits, so the test follows the sliders if their ranges change.
    // The model's span would be zero at this setting, hence no comparison with it.
    state.expand.blacks.value = state.expand.blacks.max;
    state.expand.whites.value = state.expand.whites.min;
    const Image source = test::varied(19, 5);
    const Texture destination = test::blank(19, 5);
    FilmExpandKernel(test::stream(), state, test::upload(source), destination, false, "").process();
    for (const Rgba& p : test::download(destination).pixels) {
        EXPECT_TRUE(std::isfinite(p.r) && std::isfinite(p.g) && std::isfinite(p.b));
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FilmExpandNeutralTest, test::both_paths, test::path_test_name);

class FilmExpandBindingTest : public test::KernelTest {};

TEST_F(FilmExpandBindingTest, BindsThePointsAsFractions) {
    using Args = FilmExpandKernel::Args;
    State state;
    state.expand.blacks.value = 5.0f;
    state.expand.whites.value = 95.0f;
    state.expand.value.impact = 0.75f;
    state.expand.value.mode = 1;
    const Texture frame = test::blank(3, 2);
    // The image is of no interest here, so one small texture is both source and destination.
    FilmExpandKernel(test::stream(), state, frame, frame, false, "").process();
    const auto launches = test::launches_of("kernel_film_expand");
    ASSERT_EQ(launches.size(), 1u);
    // The percents are divided by 100, so these two compare within float rounding; impact and mode
    // pass through unchanged and must match exactly.
    EXPECT_FLOAT_EQ(launches[0].argument<float>(Args::blacks), 0.05f);
    EXPECT_FLOAT_EQ(launches[0].argument<float>(Args::whites), 0.95f);
    EXPECT_EQ(launches[0].argument<float>(Args::impact), 0.75f);
    EXPECT_EQ(launches[0].argument<int>(Args::mode), 1);
}

}  // namespace
}  // namespace talvoren
