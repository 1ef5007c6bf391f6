#pragma once

#include "kernels/bloom/bloom_emitter.h"
#include "kernels/image_ops/edges_detector.h"
#include "states/bloom.h"

namespace talvoren {

// Everything the bloom pass hands its steps, derived from the bloom record in one place.
struct FilmBloomSettings {
    EdgesDetector::Options edges;
    FilmBloomEmitterKernel::Options emitter;
    float blur_radius = 0.0f;  // the wide blur of the glow
    bool mask_view = false;
    float lights_mask_level = 0.0f;
    float impact = 0.0f;
    float saturation = 0.0f;
};

// The emitter threshold of "Highlights": 0.5 + 0.5 x (1 - (upper_value - min) / (max - min)),
// so the slider's top sets 0.5 and its bottom 1.
float bloom_threshold(const states::Bloom::Thresholds& thresholds);

// Settings are remapped, not inverted; the edge sizes are taken as stored.
FilmBloomSettings film_bloom_settings(const states::Bloom& bloom);

}  // namespace talvoren
