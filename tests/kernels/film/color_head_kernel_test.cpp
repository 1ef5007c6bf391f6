/*
 * Checks the colour head kernel against a double-precision model and through properties that need
 * no model. The model, reference(), reads the same State as the kernel, so a case sets its sliders
 * once for both sides. Rendering uploads a source, runs process() into a blank destination and
 * downloads the result; a gate mask is set between construction and process(). The parameterised
 * suites run on the block path and the per-pixel path, one test compares the two bit for bit, and
 * the binding tests read the recorded launch arguments instead of pixels.
 */
#include "kernels/film/color_head_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "cudacpu/testing.h"
#include "states/state.h"
#include "talvoren/gpu/kernels/cuda/texture2d.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

// The weights sum to 1, so a grey pixel's luminance is its own value and a mask filled with 1 has
// full coverage.
double luma(double r, double g, double b) {
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

// A density d on linear light is a gain of 10^(-d / 2.4) on a gamma-2.4 code value.
double code_gain(double density) {
    // A negative density gives a gain above 1, which is how a negative filter or a warm toning sum
    // brightens a channel. Density 0 gives exactly 1.
    return std::pow(10.0, -density / 2.4);
}

// The colour head on code values: cyan, magenta and yellow take red, green and blue at 0.3
// density a unit (divided by their geometric mean in density mode 2); the toning sum t over the
// tone weights (1 - q)^2, 2 q (1 - q), q^2 of the saturated luminance q warms by 0.25 t density
// (red up, blue down); the luminance is brought back by (Y / Y')^p; the result is mixed with the
// source by opacity times the mask's coverage. Pixels with a channel that is not finite stay.
Image reference(const Image& source, const State& state, const Image& coverage) {
    const states::Print& print = state.print_options;
    const states::ColorHead& head = print.color_head;
    // The order is red, green, blue, so cyan comes first and yellow last. With the yellow slider
    // at 20, remapped to 0.4, the density is 0.12 and the blue gain is 10^-0.05, about 0.89.
    double gain[3] = {code_gain(0.3 * range_remap(head.cyan)),
                      code_gain(0.3 * range_remap(head.magenta)),
                      code_gain(0.3 * range_remap(head.yellow))};
    // Dividing by the geometric mean subtracts the mean density. For the sliders in settings() the
    // densities are 0.03, -0.06 and 0.12 with mean 0.03, so they become 0, -0.09 and 0.09: red is
    // left alone and the three gains multiply to 1.
    if (head.preserve_density) {
        const double mean = std::cbrt(gain[0] * gain[1] * gain[2]);
        for (double& g : gain) {
            g /= mean;
        }
    }
    // With toning off the sums are zero even if the sliders hold values, and code_gain(0) then
    // leaves red and blue to the filters.
    const bool toning = print.toning.enabled;
    const double shadows = toning ? range_remap(print.toning.shadows) : 0.0;
    const double midtones = toning ? range_remap(print.toning.midtones) : 0.0;
    const double highlights = toning ? range_remap(print.toning.highlights) : 0.0;
    const double preserve = range_remap(head.preserve_exposure);
    const double opacity = range_remap(head.blending.opacity);
    Image out = source;
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        Rgba& p = out.pixels[i];
        const Rgba& m = coverage.pixels[i];
        // Coverage is the mask's luminance, clamped because a mask may hold values outside 0..1.
        // Its alpha plays no part.
        const double weight = opacity * std::clamp(luma(m.r, m.g, m.b), 0.0, 1.0);
        // The copy in out already holds the source pixel, so skipping it keeps its bits. One
        // channel that is not finite is enough to skip the whole pixel, since its luminance would
        // spread to the others.
        if (!(std::isfinite(p.r) && std::isfinite(p.g) && std::isfinite(p.b)) || weight <= 0.0) {
            continue;
        }
        const double y = luma(p.r, p.g, p.b);
        // The clamp serves the tone weights alone: for q outside 0..1 the midtone weight would
        // turn negative. The exposure step below uses the unclamped y.
        const double q = std::clamp(y, 0.0, 1.0);
        // The three weights sum to 1. At q = 0.5 they are 0.25, 0.5 and 0.25, so the remapped sums
        // 0.4, -0.195 and 0.56 give t = 0.1 - 0.0975 + 0.14 = 0.1425, a slight warming.
        const double t =
            shadows * (1 - q) * (1 - q) + midtones * 2 * q * (1 - q) + highlights * q * q;
        double c[3] = {p.r * gain[0] * code_gain(-0.25 * t), p.g * gain[1],
                       p.b * gain[2] * code_gain(0.25 * t)};
        const double y_out = luma(c[0], c[1], c[2]);
        // Both luminances must be positive: a zero y_out would divide by zero, and a negative
        // ratio under a fractional power gives NaN. Such pixels keep the filtered colour without
        // the exposure step.
        if (preserve > 0.0 && y > 0.0 && y_out > 0.0) {
            for (double& v : c) {
                // One factor for the three channels keeps their ratios. At preserve 1 the
                // luminance returns to y; at 0.5 it becomes the geometric mean of y and y_out.
                v *= std::pow(y / y_out, preserve);
            }
        }
        // The loop stops before alpha, which stays the source's. Overwriting p in place is fine
        // here because c and both luminances were computed beforehand.
        for (int k = 0; k < 3; ++k) {
            p[k] = static_cast<float>(p[k] + (c[k] - p[k]) * weight);
        }
    }
    return out;
}

Image filled(int width, int height, float value) {
    return Image(width, height, {value, value, value, value});
}

// Filters and toning set; each case changes what it names.
State settings() {
    State state;
    states::Print& print = state.print_options;
    print.color_head.yellow.value = 20.0f;
    print.color_head.magenta.value = -10.0f;
    print.color_head.cyan.value = 5.0f;
    // Less than full opacity, so that the final mix with the source is tested too.
    print.color_head.blending.opacity.value = 80.0f;
    print.toning.enabled = true;
    print.toning.shadows.value = 50.0f;
    print.toning.midtones.value = -30.0f;
    print.toning.highlights.value = 70.0f;
    return state;
}

// One variation on settings(). prepare is a plain function pointer, so the lambdas that fill it
// can't capture anything.
struct HeadCase {
    const char* name;
    void (*prepare)(State&);
};

class ColorHeadKernelTest : public test::PathTest<HeadCase> {};

TEST_P(ColorHeadKernelTest, MatchesTheFiltersAndToning) {
    State state = settings();
    test_case().prepare(state);
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent);
        const Texture destination = test::blank(extent.width, extent.height);
        ColorHeadKernel(test::stream(), state, test::upload(source), destination, false, "")
            .process();
        // No mask is given to the kernel, so the model gets a white one of full coverage to match.
        // The relative tolerance leaves room for the kernel's rounding against the model's
        // doubles.
        EXPECT_TRUE(
            test::images_match(reference(source, state, filled(extent.width, extent.height, 1.0f)),
                               test::download(destination), {.absolute = 1e-6, .relative = 2e-5}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColorHeadKernelTest,
    test::on_both_paths(::testing::Values(
        HeadCase{"filters_and_toning", [](State&) {}},
        HeadCase{"density_mode",
                 [](State& s) {
                     // The slider at 50 remaps to a power of 0.5, so this case also covers partial
                     // exposure preservation, where the luminance lands between the filtered one
                     // and the source's.
                     s.print_options.color_head.preserve_density = true;
                     s.print_options.color_head.preserve_exposure.value = 50.0f;
                 }},
        HeadCase{"no_preservation",
                 [](State& s) { s.print_options.color_head.preserve_exposure.value = 0.0f; }},
        HeadCase{"toning_alone",
                 [](State& s) {
                     states::ColorHead& head = s.print_options.color_head;
                     // Zero filters have gains of 1, which leaves toning, exposure and opacity as
                     // the steps that act.
                     head.yellow.value = head.magenta.value = head.cyan.value = 0.0f;
                 }})),
    test::path_test_name);

class ColorHeadPropertyTest : public test::PathTest<> {
  protected:
    // Renders with a fresh kernel and destination for each call. Without a mask the setter is not
    // called at all, so the kernel falls back on its own white one.
    Image render(const State& state, const Image& source, const Texture& mask = nullptr) {
        const Texture destination = test::blank(source.width, source.height);
        ColorHeadKernel kernel(test::stream(), state, test::upload(source), destination, false, "");
        if (mask) {
            kernel.set_overscan_mask(mask);
        }
        kernel.process();
        return test::download(destination);
    }
};

TEST_P(ColorHeadPropertyTest, NeutralSettingsCopyTheSource) {
    State state;  // filters at zero, toning off although its records are set
    state.print_options.toning.shadows.value = 60.0f;
    state.print_options.toning.highlights.value = -40.0f;
    const Image source = test::light_ramp({37, 23});
    // Bit-exact, so even a last-place rounding from multiplying by gains close to 1 would fail.
    EXPECT_TRUE(test::images_match(source, render(state, source), test::bit_exact));
}

// Yellow takes blue, magenta green, cyan red: the filtered channel falls against the other two,
// whether or not the exposure is preserved.
TEST_P(ColorHeadPropertyTest, EachFilterLowersItsChannelAgainstTheOthers) {
    const Image source = test::varied(13, 7);
    struct Filter {
        const char* name;
        // A pointer to member lets one loop body set whichever slider the case names; channel is
        // the index of the colour that filter takes.
        states::RangedValue states::ColorHead::*setting;
        int channel;
    };
    for (const Filter& f : {Filter{"yellow", &states::ColorHead::yellow, 2},
                            Filter{"magenta", &states::ColorHead::magenta, 1},
                            Filter{"cyan", &states::ColorHead::cyan, 0}}) {
        // Exposure preservation scales the three channels alike, so it cancels in the ratios below
        // and the same check holds at both ends of the slider.
        for (const float preserve : {0.0f, 100.0f}) {
            SCOPED_TRACE(::testing::Message() << f.name << ", preserve " << preserve);
            State state;
            (state.print_options.color_head.*f.setting).value = 25.0f;
            state.print_options.color_head.preserve_exposure.value = preserve;
            const Image out = render(state, source);
            for (std::size_t i = 0; i < out.pixels.size(); ++i) {
                const Rgba& in = source.pixels[i];
                const Rgba& p = out.pixels[i];
                for (int other = 0; other < 3; ++other) {
                    if (other != f.channel) {
                        // Comparing ratios by less-than presumes positive channels: a negative
                        // divisor would turn the inequality around, and a zero numerator would
                        // leave both sides equal.
                        EXPECT_LT(p[f.channel] / p[other], in[f.channel] / in[other]) << i;
                    }
                }
            }
        }
    }
}

// settings() leaves preserve_exposure at its default, so this holds only while that default means
// full preservation. A smaller power would bring back just part of the luminance.
TEST_P(ColorHeadPropertyTest, PreservingTheExposureKeepsTheLuminance) {
    State state = settings();
    // The mix is linear and both ends have the same luminance, so it would hold at other opacities
    // too; full opacity examines the head's own result undiluted.
    state.print_options.color_head.blending.opacity.value = 100.0f;
    const Image source = test::varied(13, 7);
    const Image out = render(state, source);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        const Rgba& in = source.pixels[i];
        const Rgba& p = out.pixels[i];
        EXPECT_NEAR(luma(p.r, p.g, p.b), luma(in.r, in.g, in.b), 1e-5 * luma(in.r, in.g, in.b))
            << i;
    }
}

// The gate mask's coverage weighs the head: none leaves the pixel as it is; the 1 x 1 mask made
// without a gate is white, as a full gate.
TEST_P(ColorHeadPropertyTest, TheGateMaskWeighsTheHead) {
    const State state = settings();
    const Image source = test::light_ramp({37, 23});
    Image coverage = filled(37, 23, 1.0f);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            // Columns 0 to 11 have no coverage, 12 to 23 half and the rest full. With opacity at
            // 0.8 the weights are 0, 0.4 and 0.8.
            const float c = x < 12 ? 0.0f : (x < 24 ? 0.5f : 1.0f);
            coverage.at(x, y) = {c, c, c, 1.0f};
        }
    }
    const Image gated = render(state, source, test::upload(coverage));
    EXPECT_TRUE(test::images_match(reference(source, state, coverage), gated,
                                   {.absolute = 1e-6, .relative = 2e-5}));
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 12; ++x) {
            const Rgba& a = source.at(x, y);
            const Rgba& b = gated.at(x, y);
            // Compares bytes, alpha included, so a zero that changed its sign would fail although
            // it compares equal as a float.
            EXPECT_TRUE(std::memcmp(&a, &b, sizeof a) == 0) << x << ", " << y;
        }
    }
    // A white mask of the source's size has to give the same bits as the 1 x 1 one used when no
    // mask is set.
    const Image full = render(state, source, test::upload(filled(37, 23, 1.0f)));
    EXPECT_TRUE(test::images_match(full, render(state, source), test::bit_exact));
}

INSTANTIATE_TEST_SUITE_P(Paths, ColorHeadPropertyTest, test::both_paths, test::path_test_name);

class ColorHeadPathsTest : public test::KernelTest {};

// The block path computes the per-pixel arithmetic several pixels at once: the same bits, with
// NaN, infinite and far out-of-range channels and a gate mask of every coverage, on an extent
// whose last blocks end short of eight and of four columns.
TEST_F(ColorHeadPathsTest, TheBlockPathGivesThePerPixelBits) {
    const State state = settings();
    // 45 is five blocks of eight, then one of four and one column over; 35 is four blocks of eight
    // and three columns, too few for a block of four.
    for (const int width : {45, 35}) {
        SCOPED_TRACE(width);
        Image source = test::random_image(width, 23, -3.0f, 60.0f, 11);
        test::put_non_finite_rows(source, 4, false);
        // Goes below 0 and above 1 so that both paths have to clamp the coverage, at either end.
        const Image coverage = test::random_image(width, 23, -0.5f, 1.5f, 12);
        // The lambda builds its own destination and kernel, so neither path writes over the
        // other's image.
        const test::PathImages out = test::render_both_paths([&] {
            const Texture destination = test::blank(source.width, source.height);
            ColorHeadKernel kernel(test::stream(), state, test::upload(source), destination, false,
                                   "");
            kernel.set_overscan_mask(test::upload(coverage));
            kernel.process();
            return test::download(destination);
        });
        EXPECT_TRUE(test::images_match(out.block, out.per_pixel, test::bit_exact));
    }
}

class ColorHeadBindingTest : public test::KernelTest {};

TEST_F(ColorHeadBindingTest, BindsTheHeadAndTheToning) {
    using Args = ColorHeadKernel::Args;
    State state = settings();
    state.print_options.color_head.preserve_exposure.value = 40.0f;
    state.print_options.color_head.preserve_density = true;
    const Texture frame = test::blank(3, 2);
    // One texture serves as source and destination, since this test looks at the arguments and not
    // at the pixels.
    ColorHeadKernel kernel(test::stream(), state, frame, frame, false, "");
    kernel.process();
    state.print_options.toning.enabled = false;
    state.print_options.color_head.preserve_density = false;
    // Updates the same kernel instead of building a second one, so the second launch shows that
    // changed settings reach the arguments and that the mask survives the change.
    kernel.update(state);
    kernel.process();
    const auto launches = test::launches_of("kernel_color_head");
    // An ASSERT, because indexing the launches below would run past the end if one were absent.
    ASSERT_EQ(launches.size(), 2u);
    const cudacpu::testing::Launch& on = launches[0];
    EXPECT_FLOAT_EQ(on.argument<float>(Args::yellow), 0.4f);  // -50..50 onto -1..1
    EXPECT_FLOAT_EQ(on.argument<float>(Args::magenta), -0.2f);
    EXPECT_FLOAT_EQ(on.argument<float>(Args::cyan), 0.1f);
    EXPECT_EQ(on.argument<float>(Args::filter_scale), 1.0f);
    EXPECT_FLOAT_EQ(on.argument<float>(Args::preserve_exposure), 0.4f);
    EXPECT_FLOAT_EQ(on.argument<float>(Args::shadows), 0.4f);      // -100..100 onto -0.8..0.8
    EXPECT_FLOAT_EQ(on.argument<float>(Args::midtones), -0.195f);  // onto -0.65..0.65
    EXPECT_FLOAT_EQ(on.argument<float>(Args::highlights), 0.56f);
    EXPECT_FLOAT_EQ(on.argument<float>(Args::opacity), 0.8f);
    EXPECT_EQ(on.argument<int>(Args::density_mode), 2);

    const cudacpu::testing::Launch& off = launches[1];
    // The sliders still hold 50, -30 and 70; turning toning off is passed to the kernel as three
    // zero sums, as in the model.
    for (const std::size_t index : {Args::shadows, Args::midtones, Args::highlights}) {
        EXPECT_EQ(off.argument<float>(index), 0.0f) << index;
    }
    EXPECT_EQ(off.argument<int>(Args::density_mode), 0);

    // Without a gate both launches bind the one 1 x 1 mask made on the first.
    using Record = device::texture2d<float4>;
    const Record first = on.argument<Record>(Args::overscan_mask);
    const Record second = off.argument<Record>(Args::overscan_mask);
    EXPECT_EQ(first.width, 1u);
    EXPECT_EQ(first.height, 1u);
    EXPECT_EQ(first.texture, second.texture);
}

TEST_F(ColorHeadBindingTest, WithoutATextureItThrows) {
    const State state;
    // Construction stays outside EXPECT_THROW: a missing source must be accepted here and reported
    // by process().
    ColorHeadKernel kernel(test::stream(), state, nullptr, test::blank(3, 2), false, "");
    EXPECT_THROW(kernel.process(), std::runtime_error);
}

}  // namespace
}  // namespace talvoren
