#include "talvoren/gpu/device_prelude.h"

// Channel-wise steps of the profile kernels around their table lookups. On the cpu the channels
// at once in one vector, each lane through the scalar form's compares, selects and arithmetic, so
// the bits are the same.
#pragma once

#include "talvoren/gpu/kernels/cuda/texel.h"

namespace talvoren::device {

// A channel as a table's cube reads it: finite values as they are, +inf 1, NaN and -inf 0.
__device__ __forceinline__ float as_the_cube_reads(float v) {
    // NaN is not above 0 and reads as 0.
    return isfinite(v) ? v : (v > 0.0f ? 1.0f : 0.0f);
}

// The colour's three channels as the cube reads them; alpha as it is.
__device__ __forceinline__ float4 as_the_cube_reads(const float4& in) {
#if defined(__CUDACC__)
    return make_float4(as_the_cube_reads(in.x), as_the_cube_reads(in.y), as_the_cube_reads(in.z),
                       in.w);
#else
    typedef int ints4 __attribute__((vector_size(16)));
    using detail::lanes4;
    const lanes4 v = detail::lanes(in);
    const lanes4 zero{};
    const lanes4 magnitude = __builtin_bit_cast(lanes4, __builtin_bit_cast(ints4, v) & 0x7fffffff);
    // NaN is not below infinity; alpha is kept whatever it holds.
    const ints4 kept = (magnitude < zero + INFINITY) | ints4{0, 0, 0, -1};
    const lanes4 off_cube = v > zero ? zero + 1.0f : zero;
    return detail::from_lanes(kept ? v : off_cube);
#endif
}

// A channel stretched from black..white to 0..1; kept where white does not lie more than
// `smallest_span` above black.
__device__ __forceinline__ float stretched(float v, float black, float white, float smallest_span) {
    const float span = white - black;
    return span > smallest_span ? (v - black) / span : v;
}

// stretched for the three channels (alpha too: callers keep their own).
__device__ __forceinline__ float4 stretched(const float4& v, const float4& black,
                                            const float4& white, float smallest_span) {
#if defined(__CUDACC__)
    return make_float4(stretched(v.x, black.x, white.x, smallest_span),
                       stretched(v.y, black.y, white.y, smallest_span),
                       stretched(v.z, black.z, white.z, smallest_span),
                       stretched(v.w, black.w, white.w, smallest_span));
#else
    using detail::lanes;
    const detail::lanes4 x = lanes(v);
    const detail::lanes4 low = lanes(black);
    const detail::lanes4 span = lanes(white) - low;
    return detail::from_lanes(span > smallest_span ? (x - low) / span : x);
#endif
}

// a x weight + b x rest per colour channel, with b's alpha.
__device__ __forceinline__ float4 weighed_keeping_alpha(const float4& a, float weight,
                                                        const float4& b, float rest) {
#if defined(__CUDACC__)
    return make_float4(a.x * weight + b.x * rest, a.y * weight + b.y * rest,
                       a.z * weight + b.z * rest, b.w);
#else
    detail::lanes4 mixed = detail::lanes(a) * weight + detail::lanes(b) * rest;
    mixed[3] = b.w;
    return detail::from_lanes(mixed);
#endif
}

}  // namespace talvoren::device
