#include "kernels/device/series_exp2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace talvoren {
namespace {

using device::series_exp2;
using device::series_log2;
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

// The function in double precision, rounded to float once.
float rounded_exp2(float x) {
    return static_cast<float>(std::exp2(static_cast<double>(x)));
}

float rounded_log2(float x) {
    return static_cast<float>(std::log2(static_cast<double>(x)));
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
    ASSERT_EQ(bits_of(series_exp2(v)[lane]), bits_of(series_exp2(x))) << x;
    ASSERT_EQ(bits_of(series_log2(v)[lane]), bits_of(series_log2(x))) << x;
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
        ASSERT_TRUE(within_ulp(series_exp2(x), rounded_exp2(x)))
            << std::hexfloat << x << " gives " << series_exp2(x);
        ASSERT_TRUE(within_ulp(series_log2(x), rounded_log2(x)))
            << std::hexfloat << x << " gives " << series_log2(x);
        expect_lanes_agree(x, bits);
    }
}

}  // namespace
}  // namespace talvoren
