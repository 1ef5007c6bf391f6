#include "kernels/device/series_exp2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/kernels/device/series_checks.h"

namespace talvoren {
namespace {

using device::series_exp2;
using device::series_log2;
using series_checks::bits_of;
using series_checks::Value;
using series_checks::within_ulp;

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float smallest = std::numeric_limits<float>::denorm_min();

// The function in double precision, rounded to float once.
float rounded_exp2(float x) {
    return static_cast<float>(std::exp2(static_cast<double>(x)));
}

float rounded_log2(float x) {
    return static_cast<float>(std::log2(static_cast<double>(x)));
}

// Both functions give the same bits in a lane as alone.
void expect_lanes_agree(float x, std::uint32_t seed) {
    series_checks::expect_lanes_agree(x, seed, [](auto v) { return series_exp2(v); });
    series_checks::expect_lanes_agree(x, seed, [](auto v) { return series_log2(v); });
}

TEST(SeriesExp2Test, GivesTheExactPowersAndTheEnds) {
    for (const Value& v :
         {Value{0.0f, 1.0f}, Value{-0.0f, 1.0f}, Value{1.0f, 2.0f}, Value{-1.0f, 0.5f},
          Value{10.0f, 1024.0f}, Value{-20.0f, 0x1p-20f}, Value{127.0f, 0x1p127f},
          Value{-126.0f, 0x1p-126f}, Value{-149.0f, smallest}, Value{-151.0f, 0.0f},
          Value{128.0f, infinity}, Value{infinity, infinity}, Value{-infinity, 0.0f}}) {
        EXPECT_EQ(series_exp2(v.x), v.expected) << v.x;
        expect_lanes_agree(v.x, bits_of(v.x));
    }
    EXPECT_TRUE(std::isnan(series_exp2(std::nanf(""))));
}

TEST(SeriesLog2Test, GivesTheExactLogarithmsAndTheEnds) {
    for (const Value& v :
         {Value{1.0f, 0.0f}, Value{2.0f, 1.0f}, Value{0.5f, -1.0f}, Value{1024.0f, 10.0f},
          Value{0x1p-126f, -126.0f}, Value{smallest, -149.0f}, Value{0x1p127f, 127.0f},
          Value{0.0f, -infinity}, Value{-0.0f, -infinity}, Value{infinity, infinity}}) {
        EXPECT_EQ(series_log2(v.x), v.expected) << v.x;
        expect_lanes_agree(v.x, bits_of(v.x));
    }
    for (const float x : {-1.0f, -smallest, -infinity, std::nanf("")}) {
        EXPECT_TRUE(std::isnan(series_log2(x))) << x;
        expect_lanes_agree(x, bits_of(x));
    }
}

// Over floats spread through every bit pattern (NaNs and both signs too): within an ulp of the
// function rounded from double precision, and the same bits in a lane as alone.
TEST(SeriesExp2Test, StaysWithinAnUlpEverywhere) {
    series_checks::for_spread_floats([](float x, std::uint32_t bits) {
        ASSERT_TRUE(within_ulp(series_exp2(x), rounded_exp2(x)))
            << std::hexfloat << x << " gives " << series_exp2(x);
        ASSERT_TRUE(within_ulp(series_log2(x), rounded_log2(x)))
            << std::hexfloat << x << " gives " << series_log2(x);
        expect_lanes_agree(x, bits);
    });
}

}  // namespace
}  // namespace talvoren
