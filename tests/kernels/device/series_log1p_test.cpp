#include "kernels/device/series_log1p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/kernels/device/series_checks.h"

namespace talvoren {
namespace {

using device::series_expm1;
using device::series_log1p;
using series_checks::bits_of;
using series_checks::Value;
using series_checks::within_ulp;

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float smallest = std::numeric_limits<float>::denorm_min();

// The C library's function in double precision, rounded to float once.
float rounded_log1p(float x) {
    return static_cast<float>(std::log1p(static_cast<double>(x)));
}

float rounded_expm1(float x) {
    return static_cast<float>(std::expm1(static_cast<double>(x)));
}

// Both functions give the same bits in a lane as alone.
void expect_lanes_agree(float x, std::uint32_t seed) {
    series_checks::expect_lanes_agree(x, seed, [](auto v) { return series_log1p(v); });
    series_checks::expect_lanes_agree(x, seed, [](auto v) { return series_expm1(v); });
}

// Exact results, signs of zero included.
TEST(SeriesLog1pTest, GivesTheExactValuesAndTheEnds) {
    for (const Value& v :
         {Value{0.0f, 0.0f}, Value{-0.0f, -0.0f}, Value{1e-30f, 1e-30f}, Value{-1e-30f, -1e-30f},
          Value{smallest, smallest}, Value{-1.0f, -infinity}, Value{infinity, infinity}}) {
        EXPECT_EQ(bits_of(series_log1p(v.x)), bits_of(v.expected)) << v.x;
        expect_lanes_agree(v.x, bits_of(v.x));
    }
    for (const float x : {-1.5f, -infinity, std::nanf("")}) {
        EXPECT_TRUE(std::isnan(series_log1p(x))) << x;
        expect_lanes_agree(x, bits_of(x));
    }
}

TEST(SeriesExpm1Test, GivesTheExactValuesAndTheEnds) {
    for (const Value& v :
         {Value{0.0f, 0.0f}, Value{-0.0f, -0.0f}, Value{1e-30f, 1e-30f}, Value{-1e-30f, -1e-30f},
          Value{smallest, smallest}, Value{-20.0f, -1.0f}, Value{-1000.0f, -1.0f},
          Value{-infinity, -1.0f}, Value{89.0f, infinity}, Value{infinity, infinity}}) {
        EXPECT_EQ(bits_of(series_expm1(v.x)), bits_of(v.expected)) << v.x;
        expect_lanes_agree(v.x, bits_of(v.x));
    }
    EXPECT_TRUE(std::isnan(series_expm1(std::nanf(""))));
    expect_lanes_agree(std::nanf(""), 1);
}

// Over floats spread through every bit pattern (NaNs and both signs too): within an ulp of the
// function rounded from double precision, and the same bits in a lane as alone.
TEST(SeriesLog1pTest, StaysWithinAnUlpEverywhere) {
    series_checks::for_spread_floats([](float x, std::uint32_t bits) {
        ASSERT_TRUE(within_ulp(series_log1p(x), rounded_log1p(x)))
            << std::hexfloat << x << " gives " << series_log1p(x);
        ASSERT_TRUE(within_ulp(series_expm1(x), rounded_expm1(x)))
            << std::hexfloat << x << " gives " << series_expm1(x);
        expect_lanes_agree(x, bits);
    });
}

}  // namespace
}  // namespace talvoren
