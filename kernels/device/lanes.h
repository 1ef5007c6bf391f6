#include "talvoren/gpu/device_prelude.h"

// Per-pixel arithmetic written once for a pixel's channels as floats and, on the cpu, for four
// pixels' channels in vector lanes: every operation the same in each lane as on the float, so
// four pixels at once give the bits one pixel at a time gives.
#pragma once

#if !defined(__CUDACC__) && defined(__SSE__)
#include <immintrin.h>
#endif

#include <cstring>

#include "kernels/device/pixel.h"

namespace talvoren::device {

// sqrtf and exp2f; of vector lanes on the cpu, lane by lane (sqrtf rounds correctly, as the
// vector square root does).
__device__ __forceinline__ float sqrt_of(float v) {
    return sqrtf(v);
}

__device__ __forceinline__ float exp2_of(float v) {
    return exp2f(v);
}

#if !defined(__CUDACC__)
__device__ __forceinline__ detail::lanes4 sqrt_of(const detail::lanes4& v) {
#if defined(__SSE__)
    return _mm_sqrt_ps(v);
#else
    return detail::lanes4{sqrtf(v[0]), sqrtf(v[1]), sqrtf(v[2]), sqrtf(v[3])};
#endif
}

__device__ __forceinline__ detail::lanes4 exp2_of(const detail::lanes4& v) {
    return detail::lanes4{exp2f(v[0]), exp2f(v[1]), exp2f(v[2]), exp2f(v[3])};
}
#endif

// A texel's channels, or (T a vector of four lanes) the channels of four texels.
template <typename T>
struct Channels {
    T x;
    T y;
    T z;
    T w;
};

__device__ inline Channels<float> channels(const float4& texel) {
    return {texel.x, texel.y, texel.z, texel.w};
}

__device__ inline float4 texel_of(const Channels<float>& c) {
    return make_float4(c.x, c.y, c.z, c.w);
}

// c in every lane (of one, four or eight).
template <typename T>
__device__ __forceinline__ T constant(float c) {
    if constexpr (sizeof(T) == sizeof(float)) {
        return c;
    } else if constexpr (sizeof(T) == 4 * sizeof(float)) {
        return T{c, c, c, c};
    } else {
        static_assert(sizeof(T) == 8 * sizeof(float));
        return T{c, c, c, c, c, c, c, c};
    }
}

// light(): NaN and negatives 0, above the half-float maximum that maximum.
template <typename T>
__device__ __forceinline__ T light_of(const T& v) {
    const T limit = constant<T>(light_limit);
    return v > constant<T>(0.0f) ? (v < limit ? v : limit) : constant<T>(0.0f);
}

// __saturatef(): NaN 0.
template <typename T>
__device__ __forceinline__ T saturate_of(const T& v) {
    const T one = constant<T>(1.0f);
    return v >= one ? one : (v > constant<T>(0.0f) ? v : constant<T>(0.0f));
}

// min() as the C library's fminf (a NaN loses; of equal values the second).
template <typename T>
__device__ __forceinline__ T min_of(const T& a, const T& b) {
    return a < b || b != b ? a : b;
}

// luminance(), Rec. 709.
template <typename T>
__device__ __forceinline__ T luminance_of(const Channels<T>& c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

// source + added where added is above 0, else source bit for bit.
template <typename T>
__device__ __forceinline__ T add_light_of(const T& source, const T& added) {
    return added > constant<T>(0.0f) ? source + added : source;
}

template <typename T>
__device__ __forceinline__ Channels<T> light_of(const Channels<T>& c) {
    return {light_of(c.x), light_of(c.y), light_of(c.z), light_of(c.w)};
}

#if !defined(__CUDACC__)
namespace detail {

// The channels of texels x .. x + 3 of row y as read(x, y) reads them, the last of `count`
// standing in for those past it.
template <typename Read>
__device__ __forceinline__ Channels<lanes4> gather4(const Read& read, int x, int y, int count) {
    lanes4 t[4];
    for (int k = 0; k < 4; ++k) {
        t[k] = lanes(read(x + (k < count ? k : count - 1), y));
    }
    // A 4 x 4 transpose.
    const lanes4 low01 = __builtin_shufflevector(t[0], t[1], 0, 4, 1, 5);
    const lanes4 low23 = __builtin_shufflevector(t[2], t[3], 0, 4, 1, 5);
    const lanes4 high01 = __builtin_shufflevector(t[0], t[1], 2, 6, 3, 7);
    const lanes4 high23 = __builtin_shufflevector(t[2], t[3], 2, 6, 3, 7);
    return {__builtin_shufflevector(low01, low23, 0, 1, 4, 5),
            __builtin_shufflevector(low01, low23, 2, 3, 6, 7),
            __builtin_shufflevector(high01, high23, 0, 1, 4, 5),
            __builtin_shufflevector(high01, high23, 2, 3, 6, 7)};
}

// Texel k of four in lanes.
__device__ __forceinline__ float4 texel_of(const Channels<lanes4>& c, int k) {
    return make_float4(c.x[k], c.y[k], c.z[k], c.w[k]);
}

}  // namespace detail
#endif

}  // namespace talvoren::device
