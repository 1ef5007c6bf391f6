/*
 * Checks, without launching a kernel, how stored bloom sliders become the numbers the bloom works
 * with. A default record pins the resulting values, the threshold's mapping is then sampled on its
 * own, and an edited record shows which fields are scaled and which pass through unchanged.
 */
#include "kernels/bloom/film_bloom_settings.h"

#include <gtest/gtest.h>

namespace talvoren {
namespace {

TEST(FilmBloomSettings, DefaultRecord) {
    const FilmBloomSettings s = film_bloom_settings(states::Bloom());
    // 0.5 + 0.5 x (1 - 80 / 100)
    EXPECT_FLOAT_EQ(s.emitter.threshold, 0.6f);
    EXPECT_FLOAT_EQ(s.emitter.radius, 8.4f);
    // 0.5 of 0..1.1
    EXPECT_FLOAT_EQ(s.emitter.brightness, 0.55f);
    // 32 x 8.4
    EXPECT_FLOAT_EQ(s.emitter.inverse_radius, 268.8f);
    EXPECT_FLOAT_EQ(s.emitter.falloff, 0.3f);
    // 3 x 8.4: the blur radius follows the emitter radius, so a change to the diffusion mapping
    // moves both.
    EXPECT_FLOAT_EQ(s.blur_radius, 25.2f);
    EXPECT_FLOAT_EQ(s.edges.details, 0.5f);
    EXPECT_FLOAT_EQ(s.edges.edge_radius, 5.0f);
    EXPECT_FLOAT_EQ(s.edges.edge_width, 4.0f);
    EXPECT_FLOAT_EQ(s.edges.edge_strength, 2.0f);
    EXPECT_FALSE(s.mask_view);
    EXPECT_FLOAT_EQ(s.lights_mask_level, 1.0f);
    EXPECT_FLOAT_EQ(s.saturation, 1.0f);
    EXPECT_FLOAT_EQ(s.impact, 0.6f);
}

TEST(FilmBloomSettings, ThresholdRunsFromOneAtTheSliderBottomToAHalfAtItsTop) {
    struct Case {
        float upper_value;
        float threshold;
    };
    // The threshold falls as the slider rises, so a higher setting lets dimmer pixels through.
    for (const Case c : {Case{0.0f, 1.0f}, Case{50.0f, 0.75f}, Case{100.0f, 0.5f}}) {
        EXPECT_FLOAT_EQ(bloom_threshold({c.upper_value, 0.0f, 100.0f}), c.threshold)
            << c.upper_value;
    }
    // The range is honoured, not assumed to be 0..100.
    EXPECT_FLOAT_EQ(bloom_threshold({15.0f, 10.0f, 20.0f}), 0.75f);
}

TEST(FilmBloomSettings, SettingsAreRemappedAndEdgeSizesTakenAsStored) {
    states::Bloom bloom;
    bloom.mask_view.mode = true;
    bloom.impact.value = 25.0f;
    // 2 lies halfway along 0..4, hence 0.5 on the 0..1 output range.
    bloom.saturation = {2.0f, 0.0f, 4.0f, 0.0f, 1.0f};
    bloom.bloom.diffusion_amount.value = 50.0f;
    bloom.bloom.inverse_mask.edge_radius = 10.0f;
    bloom.edges_mask.edge_radius = 7.5f;
    const FilmBloomSettings s = film_bloom_settings(bloom);
    EXPECT_TRUE(s.mask_view);
    EXPECT_FLOAT_EQ(s.impact, 0.25f);
    EXPECT_FLOAT_EQ(s.saturation, 0.5f);
    EXPECT_FLOAT_EQ(s.emitter.radius, 6.0f);
    // 10 x 6: this edge radius multiplies the emitter radius, while the edge mask's 7.5 below
    // stays unscaled.
    EXPECT_FLOAT_EQ(s.emitter.inverse_radius, 60.0f);
    EXPECT_FLOAT_EQ(s.blur_radius, 18.0f);
    EXPECT_FLOAT_EQ(s.edges.edge_radius, 7.5f);
}

}  // namespace
}  // namespace talvoren
