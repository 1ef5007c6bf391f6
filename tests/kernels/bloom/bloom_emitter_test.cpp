/*
 * Tests the bloom emitter in two stages. First the threshold, gain and mask-blend kernels are
 * launched alone on odd-sized images, in block and per-pixel form, and compared with
 * double-precision formulas written out here; the two forms must also agree bit for bit. Then the
 * whole emitter runs from source to glow, and the tests look at worked glow values, the order of
 * launches, the arguments bound to them and the reuse of the inverse mask texture.
 */
#include "kernels/bloom/bloom_emitter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "kernels/bloom/film_bloom_settings.h"
#include "tests/kernels/bloom/glow_reference.h"
#include "tests/kernels/bloom/single_launch.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;
using namespace test::glow_reference;

// ---- the three kernels, each launched alone ----

// The emitted light: e = max(Y - threshold, 0) through the knee e^2 / (e + falloff), as a share
// of the pixel's light.
Colour emitted(const Colour& source, double threshold, double falloff) {
    // Everything below uses the cleaned colour, so a pixel with negative or non-finite channels
    // has the same luminance and share as its cleaned form.
    const Colour c = light(source);
    const double y = luminance(c);
    // Written as a comparison because one with NaN is false: a NaN threshold gives an excess of 0
    // and the pixel emits nothing.
    const double excess = y - threshold > 0.0 ? y - threshold : 0.0;
    const double knee = light(falloff);
    // A knee of 0 needs its own branch, since an excess of 0 would otherwise give 0 / 0. With Y =
    // 2, threshold 0.6 and falloff 0.3 the excess is 1.4 and w = 1.96 / 1.7 = 1.153.
    const double w = knee > 0.0 ? excess * excess / (excess + knee) : excess;
    // The thresholds in the cases are NaN or not negative, so w above 0 means y is above 0 and the
    // division is defined. One share for the three channels keeps the pixel's hue.
    const double share = w > 0.0 ? w / y : 0.0;
    return {c[0] * share, c[1] * share, c[2] * share, 1.0};
}

// The name becomes part of the gtest name, so it must be unique in the suite and made of letters,
// digits and underscores.
struct ThresholdCase {
    const char* name;
    float threshold;
    float falloff;
    TextureDesc::PixelFormat format;
};

class GlowUpperThresholdTest : public test::KernelTest,
                               public testing::WithParamInterface<ThresholdCase> {};

TEST_P(GlowUpperThresholdTest, MatchesTheReferenceOnBothPaths) {
    const ThresholdCase& c = GetParam();
    // Y - threshold cancels near the threshold: a few ulps of Y (at most 2 here) absolute, and a
    // channel is at most 1 / 0.0722 times Y; otherwise a dozen float roundings. Half storage
    // adds 2^-11 relative.
    test::Tolerance tolerance{.absolute = 1e-5, .relative = 1e-5};
    // The added term covers the rounding when a result is stored as a half float.
    if (c.format == TextureDesc::rgba16_float) {
        tolerance.relative += 0x1p-11;
    }
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent);
        // The callable is run for each path and makes its own destination, so one path cannot pass
        // by finding the other's pixels.
        const test::PathImages results = test::render_both_paths([&] {
            const Texture destination = test::blank(extent.width, extent.height, c.format);
            test::launch_alone(
                "kernel_glowUpperThreshold", test::upload(source), destination,
                [&](CommandEncoder& encoder) {
                    encoder.set(c.threshold, FilmBloomEmitterKernel::ThresholdArgs::threshold);
                    encoder.set(c.falloff, FilmBloomEmitterKernel::ThresholdArgs::falloff);
                });
            return test::download(destination);
        });
        const Image expected = test::reference_image(
            source.width, source.height,
            [&](int x, int y) { return emitted(colour(source.at(x, y)), c.threshold, c.falloff); });
        EXPECT_TRUE(test::images_match(expected, results.block, tolerance));
        EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance));
        // Both paths could lie within the tolerance and still differ; this holds them to the same
        // bits.
        EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Knees, GlowUpperThresholdTest,
    testing::Values(
        ThresholdCase{"soft", 0.6f, 0.3f, TextureDesc::rgba32_float},
        ThresholdCase{"soft_half_stored", 0.6f, 0.3f, TextureDesc::rgba16_float},
        ThresholdCase{"hard", 0.6f, 0.0f, TextureDesc::rgba32_float},
        ThresholdCase{"negative_falloff_is_hard", 1.2f, -1.0f, TextureDesc::rgba32_float},
        ThresholdCase{"nan_falloff_is_hard", 0.6f, NAN, TextureDesc::rgba32_float},
        ThresholdCase{"infinite_falloff", 0.6f, INFINITY, TextureDesc::rgba32_float},
        ThresholdCase{"zero_threshold", 0.0f, 0.3f, TextureDesc::rgba32_float},
        ThresholdCase{"nan_threshold_emits_nothing", NAN, 0.3f, TextureDesc::rgba32_float}),
    [](const testing::TestParamInfo<ThresholdCase>& info) { return std::string(info.param.name); });

struct BrightnessCase {
    const char* name;
    float brightness;
};

class GlowBrightnessTest : public test::KernelTest,
                           public testing::WithParamInterface<BrightnessCase> {};

TEST_P(GlowBrightnessTest, MatchesTheReferenceInPlaceOnBothPaths) {
    const float brightness = GetParam().brightness;
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent);
        const test::PathImages results = test::render_both_paths([&] {
            // The kernel writes over its input, so the glow is uploaded anew inside the callable.
            // Uploaded once outside, the second path would apply the gain to the first one's
            // result.
            const Texture glow = test::upload(source);
            test::launch_alone("kernel_glowBrightness", glow, glow, [&](CommandEncoder& encoder) {
                encoder.set(brightness, FilmBloomEmitterKernel::BrightnessArgs::brightness);
            });
            return test::download(glow);
        });
        // The glow times the gain, as light; its alpha as light too.
        const Image expected =
            test::reference_image(source.width, source.height, [&](int x, int y) {
                const Colour c = colour(source.at(x, y));
                // The gain is cleaned before it is used and each product again afterwards, because
                // a large gain can push a valid pixel out of range: 2 x 40000 = 80000 lies above
                // 65504, the largest half float. Alpha is cleaned but does not take the gain.
                const double g = light(brightness);
                return Colour{light(c[0] * g), light(c[1] * g), light(c[2] * g), light(c[3])};
            });
        // One float product per channel.
        const test::Tolerance tolerance{.relative = FLT_EPSILON};
        EXPECT_TRUE(test::images_match(expected, results.block, tolerance));
        EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance));
        EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
    }
}

INSTANTIATE_TEST_SUITE_P(Gains, GlowBrightnessTest,
                         testing::Values(BrightnessCase{"worked", 1.375f},
                                         BrightnessCase{"zero", 0.0f},
                                         BrightnessCase{"negative", -2.0f},
                                         BrightnessCase{"nan", NAN},
                                         BrightnessCase{"past_the_half_range", 40000.0f},
                                         BrightnessCase{"infinite", INFINITY}),
                         [](const testing::TestParamInfo<BrightnessCase>& info) {
                             return std::string(info.param.name);
                         });

class GlowBlendInverseMaskTest : public test::KernelTest {};

TEST_F(GlowBlendInverseMaskTest, MatchesTheReferenceInPlaceOnBothPaths) {
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent);
        // Mask values below 0, within 0..1 and above 1, and rows of NaN and infinities apart
        // from the glow's.
        Image mask = test::varied(extent.width, extent.height);
        for (Rgba& p : mask.pixels) {
            // Maps 0..1 to -0.5..1.5, so 0.1 becomes -0.3 and 0.9 becomes 1.3, and the mask is
            // clamped at both ends.
            p.r = 2.0f * p.r - 0.5f;
        }
        // The rows begin at row 8, so images of fewer than 12 rows go without them.
        if (extent.height >= 12) {
            test::put_non_finite_rows(mask, 8);
        }
        const test::PathImages results = test::render_both_paths([&] {
            // The blend also works in place, so each path needs its own upload of the glow.
            const Texture glow = test::upload(source);
            const Texture inverse_mask = test::upload(mask);
            test::launch_alone(
                "kernel_glowBlendInverseMask", glow, glow, [&](CommandEncoder& encoder) {
                    encoder.set(inverse_mask, FilmBloomEmitterKernel::BlendArgs::inverse_mask);
                });
            return test::download(glow);
        });
        // 0.5 + 0.5 x the mask's red, saturated; alpha as it was.
        const Image expected =
            test::reference_image(source.width, source.height, [&](int x, int y) {
                const Colour c = colour(source.at(x, y));
                // The weight runs from 0.5 to 1: a mask of 0 halves the glow and a mask of 1
                // leaves it whole. The mask can dim the glow but not remove it.
                const double weight = 0.5 + 0.5 * saturate(mask.at(x, y).r);
                return Colour{c[0] * weight, c[1] * weight, c[2] * weight, c[3]};
            });
        // The weight and the product, one rounding each.
        const test::Tolerance tolerance{.relative = 2 * FLT_EPSILON};
        EXPECT_TRUE(test::images_match(expected, results.block, tolerance));
        EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance));
        EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
    }
}

// ---- the emitter as a whole ----

FilmBloomEmitterKernel::Options default_options() {
    // Taken through the settings conversion from a default Bloom record, so a change to the
    // defaults or to the conversion reaches the worked numbers below.
    return film_bloom_settings(states::Bloom()).emitter;
}

// Runs a newly built emitter once and returns the glow. The source is uploaded as floats, while
// the glow uses default_pixel_format, so its storage rounding is part of the result.
Image emit(const FilmBloomEmitterKernel::Options& options, const Image& source) {
    const Texture glow = test::blank(source.width, source.height, default_pixel_format);
    FilmBloomEmitterKernel(test::stream(), options, nullptr, nullptr, false, "")
        .process(test::upload(source), glow);
    return test::download(glow);
}

// Half-float glow textures: about 2^-11 relative per step, a handful of steps.
constexpr float half_tolerance = 3e-3f;

// Runs each test below once per path, with the path as the test parameter.
class BloomEmitterPaths : public test::PathTest<> {};

TEST_P(BloomEmitterPaths, FlatWhiteGivesTheWorkedGlow) {
    // Luminance 1 over threshold 0.6: excess 0.4, knee 0.3: 0.16 / 0.7 = 0.228571 emitted.
    // Presence 0.228571 / 0.278571 = 0.820513, inverse mask 0.179487, weight 0.589744.
    // Gain 0.55 x 2.5 = 1.375: 0.228571 x 1.375 x 0.589744 = 0.185348.
    const Image glow = emit(default_options(), Image(64, 64, {1.0f, 1.0f, 1.0f, 1.0f}));
    // Blurring a flat image must not change it, so pixels at the border are held to the same value
    // as those in the middle. The margin is 0.185348 x 0.003 = 0.00056.
    for (const Rgba& p : glow.pixels) {
        ASSERT_NEAR(p.r, 0.185348f, 0.185348f * half_tolerance);
        ASSERT_NEAR(p.g, 0.185348f, 0.185348f * half_tolerance);
        ASSERT_NEAR(p.b, 0.185348f, 0.185348f * half_tolerance);
    }
}

TEST_P(BloomEmitterPaths, GlowTakesTheColourOfItsSource) {
    const Image glow = emit(default_options(), Image(32, 32, {2.0f, 1.0f, 0.5f, 1.0f}));
    for (const Rgba& p : glow.pixels) {
        // Checked first, as an ASSERT, so that the ratios below do not divide by zero.
        ASSERT_GT(p.b, 0.0f);
        // Threshold, gain and mask scale the three channels by common factors, and the blur is the
        // same for each, so the source's ratios of 2 to 1 to 0.5 must survive.
        ASSERT_NEAR(p.r / p.g, 2.0f, 2.0f * half_tolerance);
        ASSERT_NEAR(p.g / p.b, 2.0f, 2.0f * half_tolerance);
    }
}

TEST_P(BloomEmitterPaths, NothingAtOrBelowTheThresholdEmits) {
    // Luminance 0.6 exactly, with negatives, NaN and -inf, which count as no light.
    Image source(32, 32, {0.6f, 0.6f, 0.6f, 1.0f});
    source.at(3, 3) = {-5.0f, 0.2f, 0.0f, 1.0f};
    source.at(4, 3) = {NAN, NAN, NAN, NAN};
    source.at(5, 3) = {-INFINITY, 0.0f, 0.0f, 1.0f};
    // The comparison with 0 is exact: where no pixel emits, blur and gain have nothing to spread
    // or scale. It also catches a NaN that got through, since NaN equals nothing.
    for (const Rgba& p : emit(default_options(), source).pixels) {
        ASSERT_EQ(p.r, 0.0f);
        ASSERT_EQ(p.g, 0.0f);
        ASSERT_EQ(p.b, 0.0f);
    }
}

TEST_P(BloomEmitterPaths, InfiniteLightGivesAFiniteGlow) {
    Image source(48, 48);
    // A single infinite pixel is enough: carried into the blur, it would spread infinity or NaN to
    // its neighbours, so each pixel of the glow is checked.
    source.at(24, 24) = {INFINITY, INFINITY, INFINITY, 1.0f};
    for (const Rgba& p : emit(default_options(), source).pixels) {
        ASSERT_TRUE(std::isfinite(p.r) && std::isfinite(p.g) && std::isfinite(p.b));
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, BloomEmitterPaths, test::both_paths, test::path_test_name);

class BloomEmitterTest : public test::KernelTest {};

// The source is far above the threshold, so the gain alone is what makes the glow black. The gain
// kernel must still be launched, once, with 0 bound; it is not skipped.
TEST_F(BloomEmitterTest, ZeroBrightnessBindsZeroAndGivesNoGlow) {
    FilmBloomEmitterKernel::Options options = default_options();
    options.brightness = 0.0f;
    for (const Rgba& p : emit(options, Image(16, 16, {5.0f, 5.0f, 5.0f, 1.0f})).pixels) {
        ASSERT_EQ(p.r, 0.0f);
    }
    const auto launches = test::launches_of("kernel_glowBrightness");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].argument<float>(FilmBloomEmitterKernel::BrightnessArgs::brightness),
              0.0f);
}

TEST_F(BloomEmitterTest, BindsTheThresholdTheFalloffAndTwoAndAHalfTimesTheBrightness) {
    // The default record's: threshold 0.6, falloff 0.3, brightness 0.55 bound as 1.375; and
    // other values, so that none is a default that happens to match.
    struct Case {
        FilmBloomEmitterKernel::Options options;
        float bound_brightness;
    };
    FilmBloomEmitterKernel::Options other = default_options();
    other.threshold = 0.8f;
    other.falloff = 0.05f;
    other.brightness = 2.0f;
    // The bound value is 2.5 times the option: 0.55 gives 1.375 and 2.0 gives 5.0.
    for (const Case& c : {Case{default_options(), 1.375f}, Case{other, 5.0f}}) {
        // Launch records add up over calls. Without clearing them the second case would find two
        // launches of each kernel and fail the size checks.
        cudacpu::testing::clear_launches();
        emit(c.options, Image(16, 16, {1.0f, 1.0f, 1.0f, 1.0f}));
        const auto threshold = test::launches_of("kernel_glowUpperThreshold");
        const auto brightness = test::launches_of("kernel_glowBrightness");
        ASSERT_EQ(threshold.size(), 1u);
        ASSERT_EQ(brightness.size(), 1u);
        using Args = FilmBloomEmitterKernel::ThresholdArgs;
        EXPECT_FLOAT_EQ(threshold[0].argument<float>(Args::threshold), c.options.threshold);
        EXPECT_FLOAT_EQ(threshold[0].argument<float>(Args::falloff), c.options.falloff);
        EXPECT_FLOAT_EQ(
            brightness[0].argument<float>(FilmBloomEmitterKernel::BrightnessArgs::brightness),
            c.bound_brightness);
    }
    // The loop compares the bound values with the options themselves and would still pass if the
    // defaults moved, so the defaults are pinned here.
    EXPECT_FLOAT_EQ(default_options().threshold, 0.6f);
    EXPECT_FLOAT_EQ(default_options().falloff, 0.3f);
}

// Comparing the whole list fixes the order and the number of launches. The mask is made from the
// thresholded glow before that glow is blurred, and it is blended in last, after the gain. Each
// grid counts blocks of 16 x 16 pixels, so the 4 x 4 working image of the mask's blur is a single
// block.
TEST_F(BloomEmitterTest, LaunchesThresholdInverseMaskBlurGainAndBlend) {
    emit(default_options(), Image(64, 64, {1.0f, 1.0f, 1.0f, 1.0f}));
    // 64 x 64 is a 4 x 4 grid. The inverse mask blurs with radius 268.8 at a step of 16 (a 4 x 4
    // working image), the glow with 8.4 at full size.
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{
                  "kernel_glowUpperThreshold 4x4", "kernel_glowReveresedEdges 4x4",
                  "kernel_bilinear 1x1", "kernel_convolve2_line 1x1", "kernel_convolve2_line 1x1",
                  "kernel_bilinear 4x4", "kernel_convolve2_line 4x4", "kernel_convolve2_line 4x4",
                  "kernel_glowBrightness 4x4", "kernel_glowBlendInverseMask 4x4"}));
}

// The mask texture is kept between calls as long as the source's description stays the same. The
// third source has the same size but another pixel format, which is enough for a new texture in
// the new format.
TEST_F(BloomEmitterTest, InverseMaskFollowsTheSourceDescription) {
    FilmBloomEmitterKernel emitter(test::stream(), default_options(), nullptr, nullptr, false, "");
    const Texture glow = test::blank(32, 32, default_pixel_format);
    emitter.process(test::upload(Image(32, 32)), glow);
    const Texture first = emitter.get_inverse_mask_texture();
    emitter.process(test::upload(Image(32, 32)), glow);
    EXPECT_EQ(emitter.get_inverse_mask_texture(), first);
    emitter.process(test::upload(Image(32, 32), TextureDesc::rgba16_float), glow);
    EXPECT_NE(emitter.get_inverse_mask_texture(), first);
    EXPECT_EQ(emitter.get_inverse_mask_texture()->get_pixel_format(), TextureDesc::rgba16_float);
}

// The null glow must be noticed before the first launch, so that a call that throws has put no
// kernel on the stream.
TEST_F(BloomEmitterTest, NeedsBothTextures) {
    FilmBloomEmitterKernel emitter(test::stream(), default_options(), nullptr, nullptr, false, "");
    EXPECT_THROW(emitter.process(test::upload(Image(8, 8)), nullptr), std::runtime_error);
    EXPECT_TRUE(test::recorded_launches().empty());
}

}  // namespace
}  // namespace talvoren
