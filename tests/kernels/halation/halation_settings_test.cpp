/*
 * Pins down how the halation sliders become numbers the kernels use: blur radii, remapped
 * settings, the working scale and the channel options of two blur passes. The settings and radii
 * tests start from the default state, change at most one slider or size, and compare the result
 * with hand-worked arithmetic. The working scale and blur option tests pass plain numbers or
 * nothing, so they don't depend on the defaults.
 */
#include "kernels/halation/halation_settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "states/state.h"

namespace talvoren {
namespace {

// Returns a copy, so a test can change a field without affecting the others.
states::Halation defaults() {
    return default_state().halation_options;
}

// Defaults: local diffusion 15 of 0..100 onto 0..16 is 2.4, smoothness 0, global diffusion 15 of
// 0..100 onto 0..1.5 is 0.225, hue 0.5. red = 2.4 x (0 / 3 + 1) x a + 0.225 x 0.7734.
TEST(HalationRadiiTest, FollowTheWorkingHeightAgainstTheBasicSize) {
    const HalationRadii full = halation_radii(defaults(), 1080.0f);
    EXPECT_FLOAT_EQ(full.red, 2.574015f);
    EXPECT_FLOAT_EQ(full.green, 1.2870075f);

    // Only the local part follows the height: 2.4 x 720 / 1080 = 1.6, plus the fixed global
    // 0.174015, gives 1.774015. Green is red times the hue of 0.5.
    const HalationRadii smaller = halation_radii(defaults(), 720.0f);
    EXPECT_FLOAT_EQ(smaller.red, 2.4f * 720.0f / 1080.0f + 0.225f * 0.7734f);
    EXPECT_FLOAT_EQ(smaller.green, smaller.red * 0.5f);
}

TEST(HalationRadiiTest, SmoothnessWidensTheLocalPartOnly) {
    states::Halation halation = defaults();
    halation.smoothness.value = 60.0f;  // 0.6
    // 540 is half the basic size of 1080, so the local part is 2.4 x 1.2 x 0.5 = 1.44; the global
    // 0.174015 is added unwidened.
    EXPECT_FLOAT_EQ(halation_radii(halation, 540.0f).red,
                    2.4f * (0.6f / 3.0f + 1.0f) * 0.5f + 0.225f * 0.7734f);
}

TEST(HalationRadiiTest, AnUnusableBasicSizeTakesTheWorkingImageAsIs) {
    for (const float basic_size : {0.0f, -100.0f, NAN, INFINITY}) {
        states::Halation halation = defaults();
        halation.basic_size = basic_size;
        // The height ratio falls back to 1, so a height of 333 gives the same radii as 1080 does
        // by default.
        const HalationRadii radii = halation_radii(halation, 333.0f);
        EXPECT_FLOAT_EQ(radii.red, 2.574015f) << basic_size;
        EXPECT_FLOAT_EQ(radii.green, 1.2870075f) << basic_size;
    }
}

TEST(HalationSettingsTest, DilationGrowsAsTheBackgroundGainFalls) {
    struct Case {
        float high;  // slider value; 0..100 onto 0.05..1
        std::uint64_t size;
    };
    // floor((1 - high) x 3) + 4: 1 gives 4, 0.05 gives floor(2.85) + 4 = 6, 0.81 gives 4.
    for (const Case c : {Case{100.0f, 4}, Case{0.0f, 6}, Case{80.0f, 4}, Case{50.0f, 5}}) {
        // Slider 50 maps to 0.525, and floor(0.475 x 3) + 4 = 5.
        states::Halation halation = defaults();
        halation.exposure.high.value = c.high;
        EXPECT_EQ(halation_settings(halation).dilation_size, c.size) << c.high;
    }
}

TEST(HalationSettingsTest, DefaultsRemapOntoTheOutputRanges) {
    const HalationSettings s = halation_settings(defaults());
    EXPECT_FLOAT_EQ(s.low, 0.0f);
    // 0.81, the same gain as slider 80 in the dilation test.
    EXPECT_FLOAT_EQ(s.high, 0.05f + 0.95f * 0.8f);
    EXPECT_FLOAT_EQ(s.threshold, 0.8f);
    EXPECT_FLOAT_EQ(s.power, 0.5f);
    EXPECT_FLOAT_EQ(s.inverse_power, 1.0f / (0.5f + 0.5f + 1.0f));
    EXPECT_FLOAT_EQ(s.global_diffusion, 0.225f);
    EXPECT_FLOAT_EQ(s.opacity, 0.8f);
    EXPECT_FLOAT_EQ(s.blue_compensation, 0.0f);
    EXPECT_FLOAT_EQ(s.smoothness, 0.0f);
    EXPECT_FALSE(s.mask_view);
}

TEST(HalationWorkingScaleTest, ReducesToTheBasicHeightAndNeverEnlarges) {
    EXPECT_FLOAT_EQ(halation_working_scale(1080.0f, 2160.0f), 0.5f);
    // 1080 / 720 would be 1.5, so the cap at 1 applies; a zero height also gives 1.
    EXPECT_FLOAT_EQ(halation_working_scale(1080.0f, 720.0f), 1.0f);
    EXPECT_FLOAT_EQ(halation_working_scale(1080.0f, 0.0f), 1.0f);
    for (const float unusable : {0.0f, -1.0f, NAN}) {
        EXPECT_FLOAT_EQ(halation_working_scale(unusable, 2160.0f), 1.0f) << unusable;
    }
}

TEST(HalationBlurOptionsTest, LogEncodeRedAndGreenOnly) {
    const ChannelOptions first = halation_first_blur_options(0.5f);
    EXPECT_EQ(first.mode, 0);
    // The argument 0.5 scales red and green by 1.5, to 9.525 and 6.525, while blue stays at 4.
    EXPECT_FLOAT_EQ(first.first_value[0], 6.35f * 1.5f);
    EXPECT_FLOAT_EQ(first.first_value[1], 4.35f * 1.5f);
    EXPECT_FLOAT_EQ(first.first_value[2], 4.0f);
    EXPECT_FLOAT_EQ(first.first_value[3], 0.0f);
    EXPECT_EQ(first.second_value, (std::array<float, 4>{1.0f, 1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(first.per_channel_integer, (std::array<std::uint32_t, 4>{1, 1, 0, 0}));
    EXPECT_EQ(first.integer, 0);
    EXPECT_TRUE(first.per_channel_flag);
    EXPECT_TRUE(first.second_flag);

    const ChannelOptions second = halation_second_blur_options();
    EXPECT_EQ(second.first_value, (std::array<float, 4>{3.35f, 2.35f, 1.0f, 0.0f}));
    // Both passes must encode the same channels, so the second is compared with the first.
    EXPECT_EQ(second.per_channel_integer, first.per_channel_integer);
    EXPECT_EQ(second.second_value, first.second_value);
}

}  // namespace
}  // namespace talvoren
