// The 16-bit float a half-stored texel holds for a float: for host code, and for device code
// under nvcc (kernels on the cpu convert four channels at once with cudacpu/half4.h, to the same
// results). Rounds to nearest even. A finite value past the half range is stored as the largest
// half of its sign rather than as an infinity, so that a light brighter than a half can hold
// stays a finite light for every later pass; NaN and the infinities are stored as they are.
#pragma once

#include <cuda_fp16.h>

#include <cfloat>

namespace talvoren::gpu {

inline constexpr float largest_half = 65504.0f;

__host__ __device__ inline unsigned short half_bits_saturated(float value) {
    // NaN fails both tests and the infinities lie outside them: they convert unchanged.
    if (value > largest_half && value <= FLT_MAX) {
        value = largest_half;
    } else if (value < -largest_half && value >= -FLT_MAX) {
        value = -largest_half;
    }
    return __half_as_ushort(__float2half_rn(value));
}

}  // namespace talvoren::gpu
