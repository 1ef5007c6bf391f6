// Bloom helpers the glow kernels share.
#pragma once

#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// Emitted luminance at which a pixel counts as half emitting.
constexpr float presence_half_level = 0.05f;

// How much a pixel emits, 0..1; NaN (from a non-finite glow) becomes 0. For one pixel's
// Channels, or four pixels' in lanes.
template <typename T>
__device__ __forceinline__ T presence(const Channels<T>& glow) {
    const T y = luminance_of(light_of(glow));
    return y > constant<T>(0.0f) ? y / (y + presence_half_level) : constant<T>(0.0f);
}

__device__ inline float presence(const float4& glow) {
    return presence(channels(glow));
}

}  // namespace talvoren::device
