#include "kernels/device/series_log1p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace talvoren {
namespace {

using device::series_expm1;
using device::series_log1p;
using device::detail::lanes4;

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float smallest = std::numeric_limits<float>::denorm_min();

std::uint32_t bits_of(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

float from_bits(std::uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The C library's function in double precision, rounded to float once.
float rounded_log1p(float x) {
    return static_cast<float>(std::log1p(static_cast<double>(x)));
}

float rounded_expm1(float x) {
    return static_cast<float>(std::expm1(static_cast<double>(x)));
}

struct Value {
    float x;
    float expected;
};

// Each lane of a vector call gives what the one-value call gives, whatever sits beside it.
void expect_lanes_agree(float x, std::uint32_t seed) {
    const float others[] = {0.75f, -3.0f, 100.0f};
    const int lane = static_cast<int>(seed % 4);
    lanes4 v{};
    for (int k = 0, o = 0; k < 4; ++k) {
        v[k] = k == lane ? x : others[o++ % 3];
    }
    ASSERT_EQ(bits_of(series_log1p(v)[lane]), bits_of(series_log1p(x))) << x;
    ASSERT_EQ(bits_of(series_expm1(v)[lane]), bits_of(series_expm1(x))) << x;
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
    const auto within_ulp = [](float got, float expected) {
        if (std::isnan(expected) || std::isinf(expected)) {
            return bits_of(got) == bits_of(expected) || (std::isnan(got) && std::isnan(expected));
        }
        const float ulp = std::nextafter(std::fabs(expected), infinity) - std::fabs(expected);
        return std::fabs(got - expected) <= ulp;
    };
    for (std::uint64_t pattern = 0; pattern <= 0xffffffffu; pattern += 4099) {
        const auto bits = static_cast<std::uint32_t>(pattern);
        const float x = from_bits(bits);
        ASSERT_TRUE(within_ulp(series_log1p(x), rounded_log1p(x)))
            << std::hexfloat << x << " gives " << series_log1p(x);
        ASSERT_TRUE(within_ulp(series_expm1(x), rounded_expm1(x)))
            << std::hexfloat << x << " gives " << series_expm1(x);
        expect_lanes_agree(x, bits);
    }
}

}  // namespace
}  // namespace talvoren
