/*
 * Drives the bloom emitter from source texture to glow texture and checks the glow's values, its
 * launches and its cached inverse mask. Value tests go through emit(), which builds a new emitter
 * per call, so no state passes between them. The mask test keeps one emitter over several
 * process() calls, because reuse can only be seen there. Launch checks rely on SetUp having
 * emptied the record.
 */
#include "kernels/bloom_emitter.h"

#include <gtest/gtest.h>

#include "kernels/film_bloom_settings.h"
#include "tests/bloom/bloom_test_support.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

class BloomEmitterTest : public testing::Test {
  protected:
    void SetUp() override { test::start_recording(); }

    // Takes the options from a default Bloom state through film_bloom_settings, so the worked
    // numbers in these tests hold only while those defaults stay as they are.
    static FilmBloomEmitterKernel::Options default_options() {
        return film_bloom_settings(states::Bloom()).emitter;
    }

    // The emitter is constructed with null textures and gets the real ones in process(). The glow
    // has the source's size but default_pixel_format, which is why the comparisons allow for
    // half-float rounding.
    static Image emit(const FilmBloomEmitterKernel::Options& options, const Image& source) {
        const Texture glow = test::blank(source.width, source.height, default_pixel_format);
        FilmBloomEmitterKernel(test::bloom_stream(), options, nullptr, nullptr, false, "")
            .process(test::upload(source), glow);
        return test::download(glow);
    }
};

// Half-float glow textures: about 2^-11 relative per step, a handful of steps.
constexpr float half_tolerance = 3e-3f;

TEST_F(BloomEmitterTest, FlatWhiteGivesTheWorkedGlow) {
    // Luminance 1 over threshold 0.6: excess 0.4, knee 0.3: 0.16 / 0.7 = 0.228571 emitted.
    // Presence 0.228571 / 0.278571 = 0.820513, inverse mask 0.179487, weight 0.589744.
    // Gain 0.55 x 2.5 = 1.375: 0.228571 x 1.375 x 0.589744 = 0.185348.
    const Image glow = emit(default_options(), Image(64, 64, {1.0f, 1.0f, 1.0f, 1.0f}));
    for (const Rgba& p : glow.pixels) {
        ASSERT_NEAR(p.r, 0.185348f, 0.185348f * half_tolerance);
        ASSERT_NEAR(p.g, 0.185348f, 0.185348f * half_tolerance);
        ASSERT_NEAR(p.b, 0.185348f, 0.185348f * half_tolerance);
    }
}

TEST_F(BloomEmitterTest, GlowTakesTheColourOfItsSource) {
    const Image glow = emit(default_options(), Image(32, 32, {2.0f, 1.0f, 0.5f, 1.0f}));
    for (const Rgba& p : glow.pixels) {
        // Blue is the smallest channel and a divisor below, so it must be above zero before the
        // ratios mean anything.
        ASSERT_GT(p.b, 0.0f);
        // The source ratio 2 : 1 : 0.5 must survive whatever the overall gain is, so each channel
        // is compared with the next and no absolute value is needed.
        ASSERT_NEAR(p.r / p.g, 2.0f, 2.0f * half_tolerance);
        ASSERT_NEAR(p.g / p.b, 2.0f, 2.0f * half_tolerance);
    }
}

TEST_F(BloomEmitterTest, NothingAtOrBelowTheThresholdEmits) {
    // Luminance 0.6 exactly, with negatives, NaN and -inf, which count as no light.
    Image source(32, 32, {0.6f, 0.6f, 0.6f, 1.0f});
    source.at(3, 3) = {-5.0f, 0.2f, 0.0f, 1.0f};
    source.at(4, 3) = {NAN, NAN, NAN, NAN};
    source.at(5, 3) = {-INFINITY, 0.0f, 0.0f, 1.0f};
    for (const Rgba& p : emit(default_options(), source).pixels) {
        // NaN compares unequal to 0, so these checks also fail if a NaN texel leaks into the glow.
        ASSERT_EQ(p.r, 0.0f);
        ASSERT_EQ(p.g, 0.0f);
        ASSERT_EQ(p.b, 0.0f);
    }
}

TEST_F(BloomEmitterTest, ZeroBrightnessGivesNoGlow) {
    FilmBloomEmitterKernel::Options options = default_options();
    // The source at 5 is far above the 0.6 threshold, so a zero glow can only come from the
    // brightness.
    options.brightness = 0.0f;
    for (const Rgba& p : emit(options, Image(16, 16, {5.0f, 5.0f, 5.0f, 1.0f})).pixels) {
        ASSERT_EQ(p.r, 0.0f);
    }
}

TEST_F(BloomEmitterTest, InfiniteLightGivesAFiniteGlow) {
    Image source(48, 48);
    // One infinite texel on black: infinity times 0 or infinity over infinity would give NaN, and
    // a blur would spread it, so the whole glow is checked.
    source.at(24, 24) = {INFINITY, INFINITY, INFINITY, 1.0f};
    for (const Rgba& p : emit(default_options(), source).pixels) {
        ASSERT_TRUE(std::isfinite(p.r) && std::isfinite(p.g) && std::isfinite(p.b));
    }
}

TEST_F(BloomEmitterTest, LaunchesThresholdInverseMaskBlurGainAndBlend) {
    // Only the launches matter here; the returned image is dropped. The 4 x 4 working image still
    // needs one 16 x 16 block, hence the 1x1 grids, while the small glow blur has no resampling
    // around its two passes.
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

TEST_F(BloomEmitterTest, InverseMaskFollowsTheSourceDescription) {
    FilmBloomEmitterKernel emitter(test::bloom_stream(), default_options(), nullptr, nullptr, false,
                                   "");
    const Texture glow = test::blank(32, 32, default_pixel_format);
    emitter.process(test::upload(Image(32, 32)), glow);
    const Texture first = emitter.get_inverse_mask_texture();
    emitter.process(test::upload(Image(32, 32)), glow);
    // Same size and format: the mask texture must be reused, not made again.
    EXPECT_EQ(emitter.get_inverse_mask_texture(), first);
    // Only the pixel format changes, the size stays 32 x 32, so format alone must be enough to
    // replace the mask.
    emitter.process(test::upload(Image(32, 32), TextureDesc::rgba16_float), glow);
    EXPECT_NE(emitter.get_inverse_mask_texture(), first);
    EXPECT_EQ(emitter.get_inverse_mask_texture()->get_pixel_format(), TextureDesc::rgba16_float);
}

TEST_F(BloomEmitterTest, NeedsBothTextures) {
    FilmBloomEmitterKernel emitter(test::bloom_stream(), default_options(), nullptr, nullptr, false,
                                   "");
    EXPECT_THROW(emitter.process(test::upload(Image(8, 8)), nullptr), std::runtime_error);
    // The refusal must come before the first kernel, so that a failed call leaves no partial work.
    EXPECT_TRUE(test::recorded_launches().empty());
}

}  // namespace
}  // namespace talvoren
