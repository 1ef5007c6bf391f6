#pragma once

#include "states/bloom.h"

namespace talvoren {

// The two radii the bloom pass derives from its "Diffusion" setting. Both scale the same remapped
// value, so the wide blur of the glow always reaches three times as far as the emitter's own
// blur. Values outside the slider range extrapolate, as range_remap does.

// Blur radius of the glow inside the emitter: remapped diffusion x 12.
float bloom_emitter_radius(const states::Bloom::Emitter& emitter);

// Radius of the wide blur applied to the glow before it is laid over the frame: remapped
// diffusion x 36.
float bloom_blur_radius(const states::Bloom& bloom);

}  // namespace talvoren
