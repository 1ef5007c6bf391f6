// Bloom helpers the glow kernels share.
#pragma once

#include "kernels/device/pixel.h"

namespace talvoren::device {

// Emitted luminance at which a pixel counts as half emitting.
constexpr float presence_half_level = 0.05f;

// How much a pixel emits, 0..1; NaN (from a non-finite glow) becomes 0.
__device__ inline float presence(const float4& glow) {
    const float y = luminance(light(glow));
    return y > 0.0f ? y / (y + presence_half_level) : 0.0f;
}

}  // namespace talvoren::device
