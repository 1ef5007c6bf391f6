#pragma once

// Texel helpers shared by the device-side texture records.

#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/half_bits.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace detail {

// A float4 as a vector the compiler keeps in one register: channel-wise arithmetic in one
// instruction, with the same rounding as channel by channel.
typedef float lanes4 __attribute__((vector_size(16)));

// Channel by channel: a float4 just built sits in four separate stores, which one 16-byte load
// would have to wait for.
inline lanes4 lanes(const float4& v) {
    return lanes4{v.x, v.y, v.z, v.w};
}

inline float4 from_lanes(const lanes4& l) {
    return __builtin_bit_cast(float4, l);
}

}  // namespace detail
#endif

// Half-stored texels are raw 16-bit float bit patterns. On the cpu the four channels convert at
// once, with the device's results. These helpers are forced inline: on the cpu a float4 returned
// from a call comes back in two halves.
__device__ __forceinline__ float4 float4_from_half4(const ushort4& bits) {
#if defined(__CUDACC__)
    return make_float4(
        __half2float(__ushort_as_half(bits.x)), __half2float(__ushort_as_half(bits.y)),
        __half2float(__ushort_as_half(bits.z)), __half2float(__ushort_as_half(bits.w)));
#else
    return cudacpu::half4::to_float4(bits);
#endif
}

// A finite channel past the half range is stored as the largest half of its sign; NaN and the
// infinities as they are.
__device__ __forceinline__ ushort4 half4_from_float4(const float4& value) {
#if defined(__CUDACC__)
    return make_ushort4(gpu::half_bits_saturated(value.x), gpu::half_bits_saturated(value.y),
                        gpu::half_bits_saturated(value.z), gpu::half_bits_saturated(value.w));
#else
    return cudacpu::half4::from_float4(value);
#endif
}

// a + (b - a) x t per channel.
__device__ __forceinline__ float4 lerp4(const float4& a, const float4& b, float t) {
#if defined(__CUDACC__)
    return make_float4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                       a.w + (b.w - a.w) * t);
#else
    return detail::from_lanes(detail::lanes(a) + (detail::lanes(b) - detail::lanes(a)) * t);
#endif
}

// A running channel-wise sum of tap pairs, sum + (a + b) x w per step. The cpu keeps it in one
// vector register across a loop, where a float4 would make a round trip through memory per step.
class float4_sum {
  public:
    __device__ void add_pair_scaled(const float4& a, const float4& b, float w) {
#if defined(__CUDACC__)
        sum = make_float4(sum.x + (a.x + b.x) * w, sum.y + (a.y + b.y) * w, sum.z + (a.z + b.z) * w,
                          sum.w + (a.w + b.w) * w);
#else
        sum += (detail::lanes(a) + detail::lanes(b)) * w;
#endif
    }

    __device__ float4 value() const {
#if defined(__CUDACC__)
        return sum;
#else
        return detail::from_lanes(sum);
#endif
    }

  private:
#if defined(__CUDACC__)
    float4 sum{0.0f, 0.0f, 0.0f, 0.0f};
#else
    detail::lanes4 sum = {0.0f, 0.0f, 0.0f, 0.0f};
#endif
};

// Where a filtered read at normalised u falls on an axis of n texels: the normalised centres of
// the texels before and after it, and the weight of the second.
struct filter_span {
    float first;
    float second;
    float weight;
};

__device__ inline filter_span filter_span_at(float u, float n) {
    const float position = u * n - 0.5f;
    const float before = floorf(position);
    return {(before + 0.5f) / n, (before + 1.5f) / n, position - before};
}

}  // namespace talvoren::device
