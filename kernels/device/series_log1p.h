#include "talvoren/gpu/device_prelude.h"

// log1p and expm1 of floats for kernels that take one or more a pixel, the way series_exp2.h
// gives exp2 and log2: on the cpu computed in double precision from short series and rounded to
// float once, the same operations for one value as for four in vector lanes, so that a block
// taking a row at once gets the bits one pixel at a time gets. On a GPU they are the device's
// own.
#pragma once

#include "kernels/device/series_exp2.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace detail {

constexpr double ln2 = 0.6931471805599453;

// log(1 + x) for a widened float x (one or four): 1 + x = 2^e m with m in sqrt(1/2)..sqrt(2),
// log m = 2 atanh s, s = (m - 1) / (m + 1), by the odd series to s^15 (|s| < 0.172: off by under
// 4e-14). Where e is 0, m - 1 is taken as x itself, so that an x too small for 1 + x to hold it
// keeps its digits. -inf at -1, NaN below; +inf stays, a NaN comes out quiet.
template <typename Wide>
__attribute__((always_inline)) inline Wide wide_log1p(const Wide& x) {
    using Bits = typename WideBits<Wide>::type;
    const Wide zero{};
    const Wide one = zero + 1.0;
    const Wide infinity = zero + __builtin_inf();
    const Wide u = one + x;
    const Bits half_root = same_bits<Bits>(zero + 0x1.6a09e667f3bcdp-1);
    const Bits offset = same_bits<Bits>(u) - half_root;
    const Bits e = signed_shift52(offset);
    const Wide m = same_bits<Wide>((offset & 0x000fffffffffffffULL) + half_root);
    const Wide shift = zero + integer_shift;
    const Wide exponent = same_bits<Wide>(e + same_bits<Bits>(shift)) - shift;
    const auto central = exponent == zero;
    // m - 1 is exact; so is its sum with 2 where it is m + 1's.
    const Wide n = central ? x : m - one;
    const Wide s = n / (n + 2.0);
    const Wide s2 = s * s;
    const Wide s4 = s2 * s2;
    const Wide s8 = s4 * s4;
    const Wide q01 = 1.0 + 0.3333333333333333 * s2;
    const Wide q23 = 0.2 + 0.14285714285714285 * s2;
    const Wide q45 = 0.1111111111111111 + 0.09090909090909091 * s2;
    const Wide q67 = 0.07692307692307693 + 0.06666666666666667 * s2;
    const Wide series = (q01 + q23 * s4) + (q45 + q67 * s4) * s8;
    const Wide y = (2.0 * s) * series;
    // Without the exponent's term where it is 0, so that -0 stays -0.
    const Wide log = central ? y : exponent * ln2 + y;
    const Wide below = x == -one ? -infinity : zero + __builtin_nan("");
    return x > -one ? (x < infinity ? log : x) : (x != x ? x + x : below);
}

// e^x - 1 for a widened float x (one or four): with t = x log2 e, 2^k (2^r - 1) + (2^k - 1), k
// the nearest integer and r in -1/2..1/2, 2^r - 1 by its Taylor series to the eleventh power (off
// by under 2e-14 of it). t is first clamped to -60..130, beyond which every float result is -1 or
// infinite; a NaN comes out quiet.
template <typename Wide>
__attribute__((always_inline)) inline Wide wide_expm1(const Wide& x) {
    using Bits = typename WideBits<Wide>::type;
    const Wide zero{};
    const Wide highest = zero + 130.0;
    const Wide lowest = zero - 60.0;
    const Wide shift = zero + integer_shift;
    const Wide t = x * 1.4426950408889634;
    const Wide clamped = t > highest ? highest : (t < lowest ? lowest : t);
    const Wide shifted = clamped + shift;
    const Wide k = shifted - shift;
    const Wide r = clamped - k;
    // Estrin's order, as in wide_exp2.
    const Wide r2 = r * r;
    const Wide r4 = r2 * r2;
    const Wide p12 = ln2 + 0.24022650695910072 * r;
    const Wide p34 = 0.05550410866482158 + 0.009618129107628477 * r;
    const Wide p56 = 0.0013333558146428443 + 0.0001540353039338161 * r;
    const Wide p78 = 1.5252733804059841e-05 + 1.321548679014431e-06 * r;
    const Wide p9_11 =
        (1.01780860092397e-07 + 7.054911620801123e-09 * r) + 4.4455382718708116e-10 * r2;
    const Wide q = r * ((p12 + p34 * r2) + (p56 + p78 * r2) * r4 + p9_11 * (r4 * r4));
    const Bits k_bits = same_bits<Bits>(shifted) - same_bits<Bits>(shift);
    const Wide scale = same_bits<Wide>((k_bits + 1023) << 52);
    // 2^k - 1 is exact for every k here; at k = 0 q alone, so that -0 stays -0. A NaN is q's.
    return k == zero ? q : q * scale + (scale - 1.0);
}

}  // namespace detail
#endif

__device__ __forceinline__ float series_log1p(float x) {
#if defined(__CUDACC__)
    return log1pf(x);
#else
    return static_cast<float>(detail::wide_log1p(static_cast<double>(x)));
#endif
}

__device__ __forceinline__ float series_expm1(float x) {
#if defined(__CUDACC__)
    return expm1f(x);
#else
    return static_cast<float>(detail::wide_expm1(static_cast<double>(x)));
#endif
}

#if !defined(__CUDACC__)
// Four at once, each lane as series_log1p and series_expm1 give it.
__attribute__((always_inline)) inline detail::lanes4 series_log1p(const detail::lanes4& x) {
    return detail::by_halves(
        x, [](const auto& v) __attribute__((always_inline)) { return detail::wide_log1p(v); });
}

__attribute__((always_inline)) inline detail::lanes4 series_expm1(const detail::lanes4& x) {
    return detail::by_halves(
        x, [](const auto& v) __attribute__((always_inline)) { return detail::wide_expm1(v); });
}
#endif

}  // namespace talvoren::device
