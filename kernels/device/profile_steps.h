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

#if !defined(__CUDACC__)
// The cpu's forms of the steps below over a texel's four lanes, which the float4 forms call.
namespace detail {

__device__ __forceinline__ lanes4 as_the_cube_reads(const lanes4& v) {
    typedef int ints4 __attribute__((vector_size(16)));
    const lanes4 zero{};
    const lanes4 magnitude = __builtin_bit_cast(lanes4, __builtin_bit_cast(ints4, v) & 0x7fffffff);
    // NaN is not below infinity; alpha is kept whatever it holds.
    const ints4 kept = (magnitude < zero + INFINITY) | ints4{0, 0, 0, -1};
    const lanes4 off_cube = v > zero ? zero + 1.0f : zero;
    return kept ? v : off_cube;
}

__device__ __forceinline__ lanes4 stretched(const lanes4& x, const float4& black,
                                            const float4& white, float smallest_span) {
    const lanes4 low = lanes(black);
    const lanes4 span = lanes(white) - low;
    return span > smallest_span ? (x - low) / span : x;
}

__device__ __forceinline__ lanes4 weighed_keeping_alpha(const lanes4& a, float weight,
                                                        const lanes4& b, float rest) {
    lanes4 mixed = a * weight + b * rest;
    mixed[3] = b[3];
    return mixed;
}

}  // namespace detail

using detail::as_the_cube_reads;
using detail::stretched;
using detail::weighed_keeping_alpha;
#endif

// The colour's three channels as the cube reads them; alpha as it is.
__device__ __forceinline__ float4 as_the_cube_reads(const float4& in) {
#if defined(__CUDACC__)
    return make_float4(as_the_cube_reads(in.x), as_the_cube_reads(in.y), as_the_cube_reads(in.z),
                       in.w);
#else
    return detail::from_lanes(detail::as_the_cube_reads(detail::lanes(in)));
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
    return detail::from_lanes(detail::stretched(detail::lanes(v), black, white, smallest_span));
#endif
}

// a x weight + b x rest per colour channel, with b's alpha.
__device__ __forceinline__ float4 weighed_keeping_alpha(const float4& a, float weight,
                                                        const float4& b, float rest) {
#if defined(__CUDACC__)
    return make_float4(a.x * weight + b.x * rest, a.y * weight + b.y * rest,
                       a.z * weight + b.z * rest, b.w);
#else
    return detail::from_lanes(
        detail::weighed_keeping_alpha(detail::lanes(a), weight, detail::lanes(b), rest));
#endif
}

}  // namespace talvoren::device
