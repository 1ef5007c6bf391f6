#include "kernels/image_ops/blend_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

// Plain C++ reference: weight = amount x the mask's Rec. 709 luminance at the pixel (the mask
// stretched over the frame, mirrored at its edges as the sampler is). Mix takes
// source + (overlay - source) x weight with the weight saturated to 0..1, add takes
// source + overlay x weight with the weight at least 0 and at most the largest half; NaN weights
// are 0. keep_alpha keeps the source's alpha.

double luminance(const test::Rgba& c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

int mirror(int i, int n) {
    const int period = 2 * n;
    int m = i % period;
    m = m < 0 ? m + period : m;
    return m < n ? m : period - 1 - m;
}

// The image at the centre of destination pixel (x, y): its texel when the extents agree, else
// bilinear between the four texel centres around it.
test::Rgba sampled(const test::Image& image, int x, int y, int width, int height) {
    if (image.width == width && image.height == height) {
        return image.at(x, y);
    }
    const double sx = (x + 0.5) / width * image.width - 0.5;
    const double sy = (y + 0.5) / height * image.height - 0.5;
    const double fx = sx - std::floor(sx);
    const double fy = sy - std::floor(sy);
    const int i = static_cast<int>(std::floor(sx));
    const int j = static_cast<int>(std::floor(sy));
    const auto at = [&](int a, int b, int c) {
        return static_cast<double>(image.at(mirror(a, image.width), mirror(b, image.height))[c]);
    };
    test::Rgba out;
    for (int c = 0; c < 4; ++c) {
        out[c] = static_cast<float>((at(i, j, c) * (1 - fx) + at(i + 1, j, c) * fx) * (1 - fy) +
                                    (at(i, j + 1, c) * (1 - fx) + at(i + 1, j + 1, c) * fx) * fy);
    }
    return out;
}

double saturate(double v) {
    return v > 0 ? std::min(v, 1.0) : 0.0;  // NaN too
}

double gain(double v) {
    return v > 0 ? std::min(v, 65504.0) : 0.0;
}

// The destination has the overlay's extent; source and mask are stretched over it.
test::Image reference(const test::Image& source, const test::Image& overlay,
                      const test::Image* mask, float amount, int mode, int keep_alpha) {
    const int width = overlay.width;
    const int height = overlay.height;
    test::Image out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double weight =
                amount * (mask != nullptr ? luminance(sampled(*mask, x, y, width, height)) : 1);
            const test::Rgba s = sampled(source, x, y, width, height);
            const test::Rgba& o = overlay.at(x, y);
            for (int c = 0; c < 4; ++c) {
                const double result = mode == BlendKernel::add
                                          ? s[c] + o[c] * gain(weight)
                                          : s[c] + (o[c] - s[c]) * saturate(weight);
                out.at(x, y)[c] = static_cast<float>(result);
            }
            if (keep_alpha != 0) {
                out.at(x, y).a = s.a;
            }
        }
    }
    return out;
}

enum class Mask { none, same_extent, one_texel, stretched, non_finite_rows };

// The source at the destination's extent, twice it in float (as the halation blends its full
// frame into its working image) or half it stored in half floats.
enum class Source { same_extent, reduced, enlarged_half };

struct BlendCase {
    const char* name;
    int mode;
    int keep_alpha;
    Mask mask;
    float amount;
    Source source = Source::same_extent;
};

// Source, overlay and mask all differ in every pixel and channel, and from each other: a
// swapped argument, a wrong channel or a shifted coordinate shows.
constexpr int width = 37;
constexpr int height = 23;

test::Image overlay_image() {
    test::Image overlay = test::varied(width, height);
    // Past 1 here and there, so that add and mix differ in more than scale.
    for (test::Rgba& p : overlay.pixels) {
        p.b *= 1.5f;
    }
    return overlay;
}

test::Image mask_image(Mask mask) {
    switch (mask) {
        case Mask::one_texel:
            return test::random_image(1, 1, 0.25f, 0.75f, 20);
        case Mask::stretched:
            // Luminance from below 0 to above 1, on a coarse grid stretched over the frame.
            return test::random_image(9, 6, -0.5f, 1.5f, 21);
        case Mask::non_finite_rows: {
            test::Image image = test::random_image(width, height, -0.5f, 1.5f, 22);
            test::put_non_finite_rows(image, 4);
            return image;
        }
        default:
            return test::random_image(width, height, -0.5f, 1.5f, 23);
    }
}

test::Image source_image(Source source) {
    switch (source) {
        case Source::reduced:
            return test::ramp(2 * width, 2 * height);
        case Source::enlarged_half:
            return test::ramp((width + 1) / 2, (height + 1) / 2);
        default:
            return test::ramp(width, height);
    }
}

class BlendKernelReference : public test::KernelTest,
                             public testing::WithParamInterface<BlendCase> {};

// Both paths against the reference, and against each other (the cpu's block reads do the
// per-pixel arithmetic).
TEST_P(BlendKernelReference, MatchesTheReference) {
    const BlendCase& c = GetParam();
    const test::Image source = source_image(c.source);
    const test::Image overlay = overlay_image();
    const test::Image mask = mask_image(c.mask);
    const bool has_mask = c.mask != Mask::none;
    const TextureDesc::PixelFormat source_format =
        c.source == Source::enlarged_half ? TextureDesc::rgba16_float : TextureDesc::rgba32_float;
    const test::PathImages results = test::render_both_paths([&] {
        const Texture destination = test::blank(width, height);
        BlendKernel(test::stream(), test::upload(source, source_format), destination,
                    test::upload(overlay), has_mask ? test::upload(mask) : nullptr, c.amount,
                    c.mode, c.keep_alpha, false, "")
            .process();
        return test::download(destination);
    });
    const test::Image expected =
        reference(source, overlay, has_mask ? &mask : nullptr, c.amount, c.mode, c.keep_alpha);
    // A few float operations (the luminance, the weight, one multiply and add) on values below
    // 2 x (1 + the largest weight), each within half an ulp; relative for the weight clamped to
    // the largest half. The texture unit weighs a stretched mask's texels in 1/256 steps, off by
    // at most 1/512 per axis: the coverage is off by at most a 256th of the mask's luminance
    // range (2 here), which moves the result by that times the amount and the overlay's largest
    // distance from the source (3.5).
    test::Tolerance tolerance{.absolute = 16 * FLT_EPSILON * 2 * (1 + 2 * c.amount),
                              .relative = 4 * FLT_EPSILON};
    if (c.mask == Mask::stretched) {
        tolerance.absolute += 2.0 / 256 * c.amount * 3.5;
    }
    // Half floats hold the source to 11 bits (values below 2); its texels, stepping by at most
    // 3/12 per axis, are weighed in 1/256 steps too.
    if (c.source == Source::enlarged_half) {
        tolerance.absolute += 2.0 / 2048 + 2 * (3.0 / 12) / 512;
    }
    EXPECT_TRUE(test::images_match(expected, results.block, tolerance));
    EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance));
    EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BlendKernelReference,
    testing::Values(
        BlendCase{"mix_without_mask", BlendKernel::mix, 1, Mask::none, 0.25f},
        BlendCase{"mix_without_mask_blending_alpha", BlendKernel::mix, 0, Mask::none, 0.75f},
        // Weights from -0.75 to 2.25: saturated at both ends.
        BlendCase{"mix_through_mask", BlendKernel::mix, 0, Mask::same_extent, 1.5f},
        BlendCase{"mix_through_mask_keeping_alpha", BlendKernel::mix, 1, Mask::same_extent, 1.5f},
        BlendCase{"mix_through_one_texel_mask", BlendKernel::mix, 0, Mask::one_texel, 1.0f},
        BlendCase{"mix_through_stretched_mask", BlendKernel::mix, 0, Mask::stretched, 1.0f},
        BlendCase{"mix_through_non_finite_mask", BlendKernel::mix, 0, Mask::non_finite_rows, 1.0f},
        BlendCase{"add_without_mask", BlendKernel::add, 1, Mask::none, 0.5f},
        BlendCase{"add_without_mask_adding_alpha", BlendKernel::add, 0, Mask::none, 1.25f},
        BlendCase{"add_through_mask", BlendKernel::add, 0, Mask::same_extent, 1.5f},
        BlendCase{"add_through_mask_keeping_alpha", BlendKernel::add, 1, Mask::same_extent, 1.5f},
        BlendCase{"add_through_stretched_mask", BlendKernel::add, 1, Mask::stretched, 1.0f},
        // +inf coverage adds the overlay times the largest half.
        BlendCase{"add_through_non_finite_mask", BlendKernel::add, 0, Mask::non_finite_rows, 1.0f},
        BlendCase{"negative_amount_mixes_nothing", BlendKernel::mix, 0, Mask::none, -0.5f},
        BlendCase{"negative_amount_adds_nothing", BlendKernel::add, 0, Mask::none, -0.5f},
        BlendCase{"mix_from_a_larger_source", BlendKernel::mix, 1, Mask::one_texel, 0.5f,
                  Source::reduced},
        BlendCase{"add_from_a_larger_source_through_mask", BlendKernel::add, 0, Mask::same_extent,
                  1.5f, Source::reduced},
        BlendCase{"mix_from_a_smaller_half_source", BlendKernel::mix, 0, Mask::stretched, 1.0f,
                  Source::enlarged_half}),
    [](const testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

class BlendKernelTest : public test::KernelTest {};

TEST_F(BlendKernelTest, TheSettersGiveAmountAndOverlayBeforeTheLaunch) {
    const test::Image source = test::ramp(width, height);
    const test::Image overlay = overlay_image();
    const Texture out = test::blank(width, height);
    BlendKernel blend(test::stream(), test::upload(source), out, nullptr, nullptr, 0.0f,
                      BlendKernel::mix, 1, false, "");
    blend.set_overlay(test::upload(overlay));
    blend.set_amount(0.25f);
    blend.process();
    EXPECT_TRUE(test::images_match(reference(source, overlay, nullptr, 0.25f, BlendKernel::mix, 1),
                                   test::download(out), {.absolute = 1e-6}));
}

// Built without a mask it binds a white 1 x 1 one, and says a mask is present.
TEST_F(BlendKernelTest, BindsEveryArgumentWithAWhiteMaskInPlaceOfNone) {
    BlendKernel(test::stream(), test::blank(8, 8), test::blank(8, 8), test::blank(8, 8), nullptr,
                0.625f, BlendKernel::add, 1, false, "")
        .process();
    const std::vector<cudacpu::testing::Launch> launches = test::launches_of("kernel_blend");
    ASSERT_EQ(launches.size(), 1u);
    const cudacpu::testing::Launch& launch = launches[0];
    ASSERT_EQ(launch.arguments.size(), BlendKernel::Args::mask + 1);
    EXPECT_TRUE(launch.argument<bool>(BlendKernel::Args::has_mask));
    EXPECT_EQ(launch.argument<float>(BlendKernel::Args::amount), 0.625f);
    EXPECT_EQ(launch.argument<int>(BlendKernel::Args::mode), BlendKernel::add);
    EXPECT_EQ(launch.argument<int>(BlendKernel::Args::keep_alpha), 1);
    EXPECT_EQ(test::recorded_launches(), (std::vector<std::string>{"kernel_blend 1x1"}));
}

TEST_F(BlendKernelTest, WithoutAnOverlayTheLaunchIsRefused) {
    BlendKernel blend(test::stream(), test::blank(8, 8), test::blank(8, 8), nullptr, nullptr, 0.5f,
                      BlendKernel::mix, 1, false, "");
    EXPECT_THROW(blend.process(), std::runtime_error);
}

}  // namespace
}  // namespace talvoren
