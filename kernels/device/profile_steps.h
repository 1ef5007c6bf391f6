#include "talvoren/gpu/device_prelude.h"

// Channel-wise steps of the profile kernels around their table lookups. On the cpu the channels
// at once in one vector (or two texels' in eight lanes), each lane through the scalar form's
// compares, selects and arithmetic, so the bits are the same.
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

// Over a texel's four lanes, or two texels' eight (Ints the integer vector of Lanes' width):
// alpha, every fourth lane, is kept whatever it holds.
template <typename Lanes, typename Ints>
__device__ __forceinline__ Lanes as_the_cube_reads_of(const Lanes& v, const Ints& alpha) {
    const Lanes zero{};
    const Lanes magnitude = __builtin_bit_cast(Lanes, __builtin_bit_cast(Ints, v) & 0x7fffffff);
    // NaN is not below infinity.
    const Ints kept = (magnitude < zero + INFINITY) | alpha;
    const Lanes off_cube = v > zero ? zero + 1.0f : zero;
    return kept ? v : off_cube;
}

__device__ __forceinline__ lanes4 as_the_cube_reads(const lanes4& v) {
    typedef int ints4 __attribute__((vector_size(16)));
    return as_the_cube_reads_of(v, ints4{0, 0, 0, -1});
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

#if defined(__AVX__)
typedef float lanes8 __attribute__((vector_size(32)));

// The steps over two texels side by side in eight lanes (alphas in lanes 3 and 7).
__device__ __forceinline__ lanes8 as_the_cube_reads(const lanes8& v) {
    typedef int ints8 __attribute__((vector_size(32)));
    return as_the_cube_reads_of(v, ints8{0, 0, 0, -1, 0, 0, 0, -1});
}

__device__ __forceinline__ lanes8 stretched(const lanes8& x, const float4& black,
                                            const float4& white, float smallest_span) {
    const lanes4 black4 = lanes(black);
    const lanes4 span4 = lanes(white) - black4;
    const lanes8 low = __builtin_shufflevector(black4, black4, 0, 1, 2, 3, 0, 1, 2, 3);
    const lanes8 span = __builtin_shufflevector(span4, span4, 0, 1, 2, 3, 0, 1, 2, 3);
    return span > smallest_span ? (x - low) / span : x;
}

__device__ __forceinline__ lanes8 weighed_keeping_alpha(const lanes8& a, float weight,
                                                        const lanes8& b, float rest) {
    const lanes8 mixed = a * weight + b * rest;
    return __builtin_shufflevector(mixed, b, 0, 1, 2, 11, 4, 5, 6, 15);
}
#endif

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
