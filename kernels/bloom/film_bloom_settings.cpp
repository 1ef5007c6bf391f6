/*
 * Derives the numbers for one bloom pass from the bloom record and keeps no state of its own:
 * film_bloom_settings fills a single struct for the edge, emitter, blur and blend steps, and takes
 * the emitter's threshold from bloom_threshold.
 */
#include "kernels/bloom/film_bloom_settings.h"

#include "kernels/bloom/bloom_radius.h"

namespace talvoren {

// max must differ from min, since their difference is the divisor. With min 0, max 1 and
// upper_value 0.25 the result is 0.5 + 0.5 x 0.75 = 0.875.
float bloom_threshold(const states::Bloom::Thresholds& thresholds) {
    return 0.5f + 0.5f * (1.0f - (thresholds.upper_value - thresholds.min) /
                                     (thresholds.max - thresholds.min));
}

FilmBloomSettings film_bloom_settings(const states::Bloom& bloom) {
    FilmBloomSettings settings;
    settings.edges.details = range_remap(bloom.edges_mask.details_radius);
    settings.edges.edge_radius = bloom.edges_mask.edge_radius;
    settings.edges.edge_width = bloom.edges_mask.edge_width;
    settings.edges.edge_strength = bloom.edges_mask.edge_strength;

    const float emitter_radius = bloom_emitter_radius(bloom.bloom);
    settings.emitter.threshold = bloom_threshold(bloom.bloom.thresholds);
    settings.emitter.radius = emitter_radius;
    settings.emitter.brightness = range_remap(bloom.bloom.brightness_amplify);
    // The stored edge_radius acts as a factor here: 0.5 with an emitter radius of 8 gives 4.
    settings.emitter.inverse_radius = bloom.bloom.inverse_mask.edge_radius * emitter_radius;
    settings.emitter.falloff = range_remap(bloom.falloff);

    settings.blur_radius = bloom_blur_radius(bloom);
    settings.mask_view = bloom.mask_view.mode;
    settings.lights_mask_level = range_remap(bloom.lights_mask_level);
    settings.impact = range_remap(bloom.impact);
    settings.saturation = range_remap(bloom.saturation);
    return settings;
}

}  // namespace talvoren
