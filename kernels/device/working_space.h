#include "talvoren/gpu/device_prelude.h"

// The working space of the input stage is display-encoded Rec.709 (BT.1886, gamma 2.4).
// Operations on light decode to linear first; negatives are mirrored so nothing turns into NaN.
#pragma once

namespace talvoren::device {

__device__ inline float linear_from_working(float v) {
    return copysignf(powf(fabsf(v), 2.4f), v);
}

__device__ inline float working_from_linear(float v) {
    return copysignf(powf(fabsf(v), 1.0f / 2.4f), v);
}

__device__ inline float3 linear_from_working(const float4& c) {
    return make_float3(linear_from_working(c.x), linear_from_working(c.y),
                       linear_from_working(c.z));
}

__device__ inline float4 working_from_linear(const float3& c, float alpha) {
    return make_float4(working_from_linear(c.x), working_from_linear(c.y), working_from_linear(c.z),
                       alpha);
}

}  // namespace talvoren::device
