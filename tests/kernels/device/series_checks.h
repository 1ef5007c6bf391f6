// Checks shared by the tests of the series functions: each is called on one float and on four
// lanes, and must give the same bits both ways and stay within an ulp of the C library's double
// precision result rounded once.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/texel.h"

namespace talvoren::series_checks {

inline std::uint32_t bits_of(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

inline float from_bits(std::uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

struct Value {
    float x;
    float expected;
};

// Infinities and NaNs exactly (any NaN for a NaN), the rest within an ulp.
inline bool within_ulp(float got, float expected) {
    if (std::isnan(expected) || std::isinf(expected)) {
        return bits_of(got) == bits_of(expected) || (std::isnan(got) && std::isnan(expected));
    }
    const float ulp = std::nextafter(std::fabs(expected), std::numeric_limits<float>::infinity()) -
                      std::fabs(expected);
    return std::fabs(got - expected) <= ulp;
}

// Each lane of a vector call gives what the one-value call gives, whatever sits beside it.
template <class Function>
void expect_lanes_agree(float x, std::uint32_t seed, Function function) {
    const float others[] = {0.75f, -3.0f, 100.0f};
    const int lane = static_cast<int>(seed % 4);
    device::detail::lanes4 v{};
    for (int k = 0, o = 0; k < 4; ++k) {
        v[k] = k == lane ? x : others[o++ % 3];
    }
    ASSERT_EQ(bits_of(function(v)[lane]), bits_of(function(x))) << x;
}

// Over floats spread through every bit pattern (NaNs and both signs too).
template <class Check>
void for_spread_floats(Check check) {
    for (std::uint64_t pattern = 0; pattern <= 0xffffffffu; pattern += 4099) {
        const auto bits = static_cast<std::uint32_t>(pattern);
        check(from_bits(bits), bits);
    }
}

}  // namespace talvoren::series_checks
