#include "talvoren/gpu/device_prelude.h"

// octet_block_rows for a pass whose chain of dependent steps per pixel is longer than the
// processor's window of instructions in flight (series exp2 and log2 and divisions one after
// another): sixteen pixels of a row at once as a pair of octets, each operation made for both
// octets next to each other, so that the two chains run together where one octet's would leave
// the processor waiting on each of its steps. Each lane goes through the float's operations: the
// same bits. The pass writes its selects as select(), which a pair takes lane by lane too.
#pragma once

#include <type_traits>

#include "kernels/device/block_octets.h"
#include "kernels/device/lanes.h"
#include "kernels/device/series_exp2.h"

namespace talvoren::device {

// c ? a : b, for a float or vector lanes (c their comparison's mask).
template <typename C, typename T>
__device__ __forceinline__ T select(const C& c, const T& a, const T& b) {
    return c ? a : b;
}

#if !defined(__CUDACC__) && defined(__AVX__)
namespace detail {

typedef int ints8 __attribute__((vector_size(32)));

// Two octets of lanes: sixteen pixels' channel, or (Lanes ints8) their comparison's mask.
template <typename Lanes>
struct Pair {
    Lanes low;
    Lanes high;
};

using OctetPair = Pair<lanes8>;
using OctetMask = Pair<ints8>;

// The first (0) or second (1) octet of a pair; a float is the same in both.
template <int Half, typename Lanes>
__device__ __forceinline__ Lanes octet(const Pair<Lanes>& v) {
    return Half == 0 ? v.low : v.high;
}

template <int Half>
__device__ __forceinline__ float octet(float v) {
    return v;
}

template <typename T>
inline constexpr bool is_pair = std::is_same_v<T, OctetPair> || std::is_same_v<T, OctetMask>;

// Operands of an operation over pairs: a pair with one of its kind or a float.
template <typename A, typename B>
concept PairOperands = (is_pair<A> ? std::is_same_v<B, A> || std::is_same_v<B, float>
                                   : std::is_same_v<A, float> && is_pair<B>);

// op over each octet of a and b, side by side.
template <typename A, typename B, typename Op>
__device__ __forceinline__ auto each_octet(const A& a, const B& b, const Op& op) {
    return Pair<decltype(op(octet<0>(a), octet<0>(b)))>{op(octet<0>(a), octet<0>(b)),
                                                        op(octet<1>(a), octet<1>(b))};
}

template <typename A, typename B>
requires PairOperands<A, B> __device__ __forceinline__ auto operator+(const A& a, const B& b) {
    return each_octet(a, b,
                      [](const auto& u, const auto& v) TALVOREN_INLINE_BODY { return u + v; });
}

template <typename A, typename B>
requires PairOperands<A, B> __device__ __forceinline__ auto operator-(const A& a, const B& b) {
    return each_octet(a, b,
                      [](const auto& u, const auto& v) TALVOREN_INLINE_BODY { return u - v; });
}

template <typename A, typename B>
requires PairOperands<A, B> __device__ __forceinline__ auto operator*(const A& a, const B& b) {
    return each_octet(a, b,
                      [](const auto& u, const auto& v) TALVOREN_INLINE_BODY { return u * v; });
}

template <typename A, typename B>
requires PairOperands<A, B> __device__ __forceinline__ auto operator/(const A& a, const B& b) {
    return each_octet(a, b,
                      [](const auto& u, const auto& v) TALVOREN_INLINE_BODY { return u / v; });
}

template <typename A, typename B>
requires PairOperands<A, B> __device__ __forceinline__ auto operator<(const A& a, const B& b) {
    return each_octet(a, b,
                      [](const auto& u, const auto& v) TALVOREN_INLINE_BODY { return u < v; });
}

template <typename A, typename B>
requires PairOperands<A, B> __device__ __forceinline__ auto operator>(const A& a, const B& b) {
    return each_octet(a, b,
                      [](const auto& u, const auto& v) TALVOREN_INLINE_BODY { return u > v; });
}

template <typename A, typename B>
requires PairOperands<A, B> __device__ __forceinline__ auto operator>=(const A& a, const B& b) {
    return each_octet(a, b,
                      [](const auto& u, const auto& v) TALVOREN_INLINE_BODY { return u >= v; });
}

template <typename A, typename B>
requires PairOperands<A, B> __device__ __forceinline__ auto operator==(const A& a, const B& b) {
    return each_octet(a, b,
                      [](const auto& u, const auto& v) TALVOREN_INLINE_BODY { return u == v; });
}

template <typename A, typename B>
requires PairOperands<A, B> __device__ __forceinline__ auto operator&(const A& a, const B& b) {
    return each_octet(a, b,
                      [](const auto& u, const auto& v) TALVOREN_INLINE_BODY { return u & v; });
}

__device__ __forceinline__ OctetPair operator-(const OctetPair& a) {
    return {-a.low, -a.high};
}

__device__ __forceinline__ Channels<OctetPair> paired(const Channels<lanes8>& low,
                                                      const Channels<lanes8>& high) {
    return {{low.x, high.x}, {low.y, high.y}, {low.z, high.z}, {low.w, high.w}};
}

// The first (0) or second (1) octet of a pair.
template <int Half>
__device__ __forceinline__ Channels<lanes8> octet_of(const Channels<OctetPair>& c) {
    return {octet<Half>(c.x), octet<Half>(c.y), octet<Half>(c.z), octet<Half>(c.w)};
}

}  // namespace detail

__device__ __forceinline__ detail::OctetPair select(const detail::OctetMask& c,
                                                    const detail::OctetPair& a,
                                                    const detail::OctetPair& b) {
    return {c.low ? a.low : b.low, c.high ? a.high : b.high};
}

template <>
__device__ __forceinline__ detail::OctetPair constant<detail::OctetPair>(float c) {
    const detail::lanes8 each = constant<detail::lanes8>(c);
    return {each, each};
}

__device__ __forceinline__ detail::OctetPair saturate_of(const detail::OctetPair& v) {
    return {saturate_of(v.low), saturate_of(v.high)};
}

__attribute__((always_inline)) inline detail::OctetPair series_exp2(const detail::OctetPair& x) {
    return {series_exp2(x.low), series_exp2(x.high)};
}

__attribute__((always_inline)) inline detail::OctetPair series_log2(const detail::OctetPair& x) {
    return {series_log2(x.low), series_log2(x.high)};
}
#endif

// As octet_block_rows, with pixel also written for Channels<detail::OctetPair>: sixteen pixels
// at once where a run holds them, eight or four at its end.
template <typename Pixel, bool... Filtered>
__device__ inline bool octet_pair_block_rows(const texture2d<float4>& destination,
                                             const Pixel& pixel, const Layer<Filtered>&... layers) {
#if defined(__CUDACC__)
    (void)destination, (void)pixel, ((void)layers, ...);
    return false;
#elif !defined(__AVX__)
    return quad_block_rows(destination, pixel, layers...);
#else
    return detail::layered_runs(
        destination,
        [&](unsigned char* row, int first, int length, bool half,
            const auto&... runs) TALVOREN_INLINE_BODY {
            int i = 0;
            for (; i + 16 <= length; i += 16) {
                const Channels<detail::OctetPair> value =
                    pixel(detail::paired(detail::joined(runs[i / 4], runs[i / 4 + 1]),
                                         detail::joined(runs[i / 4 + 2], runs[i / 4 + 3]))...);
                const std::size_t at = static_cast<std::size_t>(first + i);
                const Channels<detail::lanes8> low = detail::octet_of<0>(value);
                const Channels<detail::lanes8> high = detail::octet_of<1>(value);
                detail::store4(row, at, detail::quad_of<0>(low), 4, half);
                detail::store4(row, at + 4, detail::quad_of<1>(low), 4, half);
                detail::store4(row, at + 8, detail::quad_of<0>(high), 4, half);
                detail::store4(row, at + 12, detail::quad_of<1>(high), 4, half);
            }
            for (; i + 4 < length; i += 8) {
                const Channels<detail::lanes8> value =
                    pixel(detail::joined(runs[i / 4], runs[i / 4 + 1])...);
                const std::size_t at = static_cast<std::size_t>(first + i);
                detail::store4(row, at, detail::quad_of<0>(value), 4, half);
                // A count known to be 4 stores four vectors, where a count known only at
                // run time becomes a string copy.
                if (length - i >= 8) {
                    detail::store4(row, at + 4, detail::quad_of<1>(value), 4, half);
                } else {
                    detail::store4(row, at + 4, detail::quad_of<1>(value), length - i - 4, half);
                }
            }
            if (i < length) {
                detail::store4(row, static_cast<std::size_t>(first + i), pixel(runs[i / 4]...),
                               length - i, half);
            }
        },
        layers...);
#endif
}

}  // namespace talvoren::device
