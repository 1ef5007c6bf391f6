/*
 * Turns diffusion settings into blur radii: a remapped 0.5 gives 6 for the emitter, 18 for the
 * wide blur.
 */
#include "kernels/bloom/bloom_radius.h"

namespace talvoren {

float bloom_emitter_radius(const states::Bloom::Emitter& emitter) {
    return range_remap(emitter.diffusion_amount) * 12.0f;
}

float bloom_blur_radius(const states::Bloom& bloom) {
    return range_remap(bloom.bloom.diffusion_amount) * 36.0f;
}

}  // namespace talvoren
