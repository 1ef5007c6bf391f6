#include "talvoren/gpu/device_prelude.h"

// log1p and expm1 of floats for kernels that take one or more a pixel, the way series_exp2.h
// gives exp2 and log2: on the cpu computed in double precision from short series and rounded to
// float once, the same operations for one value as for four in vector lanes, so that a block
// taking a row at once gets the bits one pixel at a time gets. On a GPU they are the device's
// own.
#pragma once

#include "kernels/device/series_exp2.h"

namespace talvoren::device {

// Which form of e^x - 1 a run of values takes on the cpu: each value the form of its own size,
// or all the series (every |t| under 1/2), or all 2^t - 1 (none under). A run known to be of one
// form skips the other's work, with the same results.
enum class Expm1Form { each, series, power };

#if !defined(__CUDACC__)
namespace detail {

constexpr double ln2 = 0.6931471805599453;

// log(1 + x) for a widened float x (one or four): ln 2 log2(1 + x), but x itself where it is
// too small for 1 + x to hold its digits (below 2^-29 in size the float nearest log(1 + x) is
// x). -inf at -1, NaN below; +inf stays, a NaN comes out quiet.
template <typename Wide>
__attribute__((always_inline)) inline Wide wide_log1p(const Wide& x) {
    const Wide zero{};
    const Wide tiny = zero + 0x1p-29;
    const Wide log = ln2 * wide_log2(x + 1.0);
    return (x < tiny && x > -tiny) ? x : log;
}

// e^x - 1 for a widened float x (one or four), with t = x log2 e: 2^t - 1 from wide_exp2 where
// |t| is 1/2 or more (the result is then at least 0.29 in size: the subtraction loses at most a
// bit or two of a double), below that t ln 2 + (t ln 2)^2 / 2 + ... to the eleventh power (off
// by under 2e-14 of it), so that small results keep their digits and -0 stays -0. Beyond the
// clamp of wide_exp2 every float result is -1 or infinite; a NaN comes out quiet.
template <Expm1Form Form = Expm1Form::each, typename Wide>
__attribute__((always_inline)) inline Wide wide_expm1(const Wide& x) {
    const Wide zero{};
    const Wide half = zero + 0.5;
    const Wide t = x * 1.4426950408889634;
    if constexpr (Form == Expm1Form::power) {
        return wide_exp2(t) - 1.0;
    }
    // Estrin's order, as in wide_exp2.
    const Wide t2 = t * t;
    const Wide t4 = t2 * t2;
    const Wide p12 = ln2 + 0.24022650695910072 * t;
    const Wide p34 = 0.05550410866482158 + 0.009618129107628477 * t;
    const Wide p56 = 0.0013333558146428443 + 0.0001540353039338161 * t;
    const Wide p78 = 1.5252733804059841e-05 + 1.321548679014431e-06 * t;
    const Wide p9_11 =
        (1.01780860092397e-07 + 7.054911620801123e-09 * t) + 4.4455382718708116e-10 * t2;
    const Wide small = t * ((p12 + p34 * t2) + (p56 + p78 * t2) * t4 + p9_11 * (t4 * t4));
    if constexpr (Form == Expm1Form::series) {
        return small;
    }
    return (t < half && t > -half) ? small : wide_exp2(t) - 1.0;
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

template <Expm1Form Form = Expm1Form::each>
__device__ __forceinline__ float series_expm1(float x) {
#if defined(__CUDACC__)
    return expm1f(x);
#else
    return static_cast<float>(detail::wide_expm1<Form>(static_cast<double>(x)));
#endif
}

#if !defined(__CUDACC__)
// Four at once, each lane as series_log1p and series_expm1 give it.
__attribute__((always_inline)) inline detail::lanes4 series_log1p(const detail::lanes4& x) {
    return detail::by_halves(
        x, [](const auto& v) __attribute__((always_inline)) { return detail::wide_log1p(v); });
}

template <Expm1Form Form = Expm1Form::each>
__attribute__((always_inline)) inline detail::lanes4 series_expm1(const detail::lanes4& x) {
    return detail::by_halves(
        x,
        [](const auto& v) __attribute__((always_inline)) { return detail::wide_expm1<Form>(v); });
}
#endif

}  // namespace talvoren::device
