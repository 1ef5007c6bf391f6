#include "talvoren/gpu/device_prelude.h"

// exp2 and log2 of floats for kernels that take several a pixel. On the cpu they are computed in
// double precision from short series and rounded to float once (within a hair of correctly
// rounded), the same operations for one value as for four in vector lanes, so a block that takes
// four pixels at once gets the bits one pixel at a time gets; the C library's are calls of one
// value each. On a GPU they are the device's own.
#pragma once

#include <cstring>
#include <type_traits>

#include "talvoren/gpu/kernels/cuda/texel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace detail {

// Two doubles: a vector of the baseline's registers.
typedef double wide2 __attribute__((vector_size(16)));
typedef unsigned long long wide_bits2 __attribute__((vector_size(16)));
typedef long long wide_signed2 __attribute__((vector_size(16)));

// A double's bits unsigned, so that no sum of them overflows.
template <typename Wide>
struct WideBits {
    using type = unsigned long long;
};
template <>
struct WideBits<wide2> {
    using type = wide_bits2;
};
#if defined(__AVX__)
// Four doubles, where the processor has their registers.
typedef double wide4 __attribute__((vector_size(32)));
typedef unsigned long long wide_bits4 __attribute__((vector_size(32)));
typedef long long wide_signed4 __attribute__((vector_size(32)));
template <>
struct WideBits<wide4> {
    using type = wide_bits4;
};
#endif

// Bits shifted down by 52 with the sign (the top bit) kept, as unsigned bits again.
template <typename Bits>
__attribute__((always_inline)) inline Bits signed_shift52(const Bits& bits) {
    if constexpr (std::is_same_v<Bits, wide_bits2>) {
        return reinterpret_cast<wide_bits2>(reinterpret_cast<wide_signed2>(bits) >> 52);
#if defined(__AVX__)
    } else if constexpr (std::is_same_v<Bits, wide_bits4>) {
        return reinterpret_cast<wide_bits4>(reinterpret_cast<wide_signed4>(bits) >> 52);
#endif
    } else {
        return static_cast<unsigned long long>(static_cast<long long>(bits) >> 52);
    }
}

template <typename To, typename From>
__attribute__((always_inline)) inline To same_bits(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// 1.5 2^52: added to a double below 2^51 in size, it leaves the nearest integer in the low bits.
constexpr double integer_shift = 0x1.8p52;

// 2^x for a widened float x (one or four): 2^k 2^r, k the nearest integer and r in -1/2..1/2,
// 2^r by its Taylor series to the tenth power (off by under 3e-13). x is first clamped to
// -160..130, beyond which every float result is 0 or infinite; a NaN comes out quiet.
template <typename Wide>
__attribute__((always_inline)) inline Wide wide_exp2(const Wide& x) {
    using Bits = typename WideBits<Wide>::type;
    const Wide zero{};
    const Wide highest = zero + 130.0;
    const Wide lowest = zero - 160.0;
    const Wide shift = zero + integer_shift;
    const Wide clamped = x > highest ? highest : (x < lowest ? lowest : x);
    const Wide shifted = clamped + shift;
    const Wide k = shifted - shift;
    const Wide r = clamped - k;
    // In pairs and powers of r (Estrin's order): a short chain of dependent steps where one
    // value at a time would wait on each multiply of Horner's.
    const Wide r2 = r * r;
    const Wide r4 = r2 * r2;
    const Wide p01 = 1.0 + 0.6931471805599453 * r;
    const Wide p23 = 0.24022650695910072 + 0.05550410866482158 * r;
    const Wide p45 = 0.009618129107628477 + 0.0013333558146428443 * r;
    const Wide p67 = 0.0001540353039338161 + 1.5252733804059841e-05 * r;
    const Wide p89 = 1.321548679014431e-06 + 1.01780860092397e-07 * r;
    const Wide p8_10 = p89 + 7.054911620801123e-09 * r2;
    const Wide p = (p01 + p23 * r2) + (p45 + p67 * r2) * r4 + p8_10 * (r4 * r4);
    // 2^k from k's bits (modulo 2^64): its exponent field, k + 1023 being a normal double's.
    const Bits k_bits = same_bits<Bits>(shifted) - same_bits<Bits>(shift);
    const Wide scale = same_bits<Wide>((k_bits + 1023) << 52);
    // A NaN x goes through every step as a NaN, which each operation quiets alike in a lane and
    // alone.
    return p * scale;
}

// log2 of a widened float (one or four): x = 2^e m with m in sqrt(1/2)..sqrt(2), log2 m =
// 2 / ln 2 atanh s, s = (m - 1) / (m + 1), by the odd series to s^15 (|s| < 0.172: off by under
// 4e-14). Every float above 0 widens to a normal double. Not above 0: -inf for 0, NaN below;
// +inf stays, a NaN comes out quiet.
template <typename Wide>
__attribute__((always_inline)) inline Wide wide_log2(const Wide& x) {
    using Bits = typename WideBits<Wide>::type;
    const Wide zero{};
    const Wide one = zero + 1.0;
    const Wide infinity = zero + __builtin_inf();
    // The bits of sqrt(1/2): x's bits less these split into e above the mantissa and m's below.
    const Bits half_root = same_bits<Bits>(zero + 0x1.6a09e667f3bcdp-1);
    const Bits offset = same_bits<Bits>(x) - half_root;
    const Bits e = signed_shift52(offset);
    const Wide m = same_bits<Wide>((offset & 0x000fffffffffffffULL) + half_root);
    // e as a double, through the integer shift's bits (|e| < 2^11).
    const Wide shift = zero + integer_shift;
    const Wide exponent = same_bits<Wide>(e + same_bits<Bits>(shift)) - shift;
    const Wide s = (m - one) / (m + one);
    const Wide s2 = s * s;
    // 1 + s^2 / 3 + s^4 / 5 + ... + s^14 / 15 in Estrin's order, as above.
    const Wide s4 = s2 * s2;
    const Wide s8 = s4 * s4;
    const Wide q01 = 1.0 + 0.3333333333333333 * s2;
    const Wide q23 = 0.2 + 0.14285714285714285 * s2;
    const Wide q45 = 0.1111111111111111 + 0.09090909090909091 * s2;
    const Wide q67 = 0.07692307692307693 + 0.06666666666666667 * s2;
    const Wide series = (q01 + q23 * s4) + (q45 + q67 * s4) * s8;
    const Wide y = exponent + (2.8853900817779268 * s) * series;
    const Wide not_positive = x == zero ? -infinity : zero + __builtin_nan("");
    // x + x: a NaN comes out quiet, as the vector path's conversions leave it.
    return x > zero ? (x < infinity ? y : x) : (x != x ? x + x : not_positive);
}

}  // namespace detail
#endif

__device__ __forceinline__ float series_exp2(float x) {
#if defined(__CUDACC__)
    return exp2f(x);
#else
    return static_cast<float>(detail::wide_exp2(static_cast<double>(x)));
#endif
}

__device__ __forceinline__ float series_log2(float x) {
#if defined(__CUDACC__)
    return log2f(x);
#else
    return static_cast<float>(detail::wide_log2(static_cast<double>(x)));
#endif
}

#if !defined(__CUDACC__)
namespace detail {
// The four lanes of x through wide (wide_exp2 or wide_log2): at once with four-double registers,
// else two at a time.
template <typename Wide>
__attribute__((always_inline)) inline lanes4 by_halves(const lanes4& x, const Wide& wide) {
#if defined(__AVX__)
    return __builtin_convertvector(wide(__builtin_convertvector(x, wide4)), lanes4);
#else
    const wide2 low = wide(wide2{x[0], x[1]});
    const wide2 high = wide(wide2{x[2], x[3]});
    return lanes4{static_cast<float>(low[0]), static_cast<float>(low[1]),
                  static_cast<float>(high[0]), static_cast<float>(high[1])};
#endif
}
}  // namespace detail

// Four at once, each lane as series_exp2 and series_log2 give it.
__attribute__((always_inline)) inline detail::lanes4 series_exp2(const detail::lanes4& x) {
    return detail::by_halves(
        x, [](const auto& v) __attribute__((always_inline)) { return detail::wide_exp2(v); });
}

__attribute__((always_inline)) inline detail::lanes4 series_log2(const detail::lanes4& x) {
    return detail::by_halves(
        x, [](const auto& v) __attribute__((always_inline)) { return detail::wide_log2(v); });
}

#if defined(__AVX__)
namespace detail {
// Eight floats: two texels' quads of lanes side by side (where they fit in one register).
typedef float lanes8 __attribute__((vector_size(32)));

// The two quads of x through f, one after the other in the code and side by side in the
// processor.
template <typename F>
__attribute__((always_inline)) inline lanes8 by_quads(const lanes8& x, const F& f) {
    const lanes4 low = f(lanes4(__builtin_shufflevector(x, x, 0, 1, 2, 3)));
    const lanes4 high = f(lanes4(__builtin_shufflevector(x, x, 4, 5, 6, 7)));
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}
}  // namespace detail

// Eight at once, each lane as series_exp2 and series_log2 give it.
__attribute__((always_inline)) inline detail::lanes8 series_exp2(const detail::lanes8& x) {
    return detail::by_quads(
        x, [](const detail::lanes4& v) __attribute__((always_inline)) { return series_exp2(v); });
}

__attribute__((always_inline)) inline detail::lanes8 series_log2(const detail::lanes8& x) {
    return detail::by_quads(
        x, [](const detail::lanes4& v) __attribute__((always_inline)) { return series_log2(v); });
}
#endif
#endif

}  // namespace talvoren::device
