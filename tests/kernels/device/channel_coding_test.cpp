#include "kernels/device/channel_coding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/kernels/device/series_checks.h"

namespace talvoren {
namespace {

using device::ChannelCoding;
using series_checks::bits_of;

struct Coding {
    int direction;
    float strength;
    float gain;
    bool log_encoded;
};

// Encodes and decodes, with and without the log encoding, gains other than 1.
const Coding codings[] = {{0, 8.255f, 1.0f, true}, {1, 8.255f, 1.0f, true}, {0, 3.35f, 0.75f, true},
                          {1, 2.35f, 3.0f, true},  {0, 4.0f, 2.0f, false},  {1, 4.0f, 0.5f, false},
                          {2, 6.0f, 1.0f, true},   {0, 0.0f, 1.0f, true},   {0, 1e-3f, 1.0f, true},
                          {0, 1e4f, 1.0f, true}};

// The float of every half, as a half texel's read gives it.
std::vector<float> half_values() {
    std::vector<float> values(65536);
    for (int h = 0; h < 65536; h += 4) {
        const float4 v = device::float4_from_half4(
            make_ushort4(static_cast<unsigned short>(h), static_cast<unsigned short>(h + 1),
                         static_cast<unsigned short>(h + 2), static_cast<unsigned short>(h + 3)));
        values[h] = v.x;
        values[h + 1] = v.y;
        values[h + 2] = v.z;
        values[h + 3] = v.w;
    }
    return values;
}

struct Expected {
    double value;
    double relative;  // the tolerance: a few float roundings, of the exponent too when decoding
};

// The coding in double precision: sign(v) log(1 + s |v|) / log(1 + s) times the gain, or its
// inverse (the value over the gain first); other directions leave the value.
Expected reference(const Coding& c, double v) {
    const bool log = c.log_encoded && c.strength > 0.0f;
    const double s = c.strength;
    if (c.direction == 0) {
        const double e = log ? std::copysign(std::log1p(s * std::fabs(v)) / std::log1p(s), v) : v;
        return {e * c.gain, 1e-6};
    }
    if (c.direction == 1) {
        const double d = c.gain != 0.0f ? v / c.gain : v;
        if (!log) {
            return {d, 1e-6};
        }
        const double x = std::fabs(d) * std::log1p(s);
        return {std::copysign(std::expm1(x) / s, d), 1e-6 + 3e-7 * x};
    }
    return {v, 0.0};
}

// Each table entry is the bits the coding gives its half's value one at a time, as the
// per-pixel code has it, and within a float's rounding of the coding itself.
TEST(ChannelCodingTest, HalfCodesAreEachHalfsCode) {
    const std::vector<float> values = half_values();
    for (const Coding& c : codings) {
        const ChannelCoding code(c.direction, c.strength, c.gain, c.log_encoded);
        const float* table = code.half_codes();
        ASSERT_NE(table, nullptr);
        int mismatches = 0;
        for (int h = 0; h < 65536; ++h) {
            const float v = values[static_cast<std::size_t>(h)];
            mismatches += bits_of(table[h]) != bits_of(code(v));
            const auto [expected, relative] = reference(c, v);
            if (std::isfinite(expected) && std::fabs(expected) < 1e30) {
                EXPECT_NEAR(table[h], expected, relative * std::fabs(expected) + 1e-38)
                    << "half " << h << " strength " << c.strength << " direction " << c.direction;
            } else if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(table[h])) << "half " << h;
            }
        }
        EXPECT_EQ(mismatches, 0) << "strength " << c.strength << " direction " << c.direction;
    }
}

// More codings than a worker keeps: each coding still finds its own table, not another's.
TEST(ChannelCodingTest, EachCodingFindsItsOwnTable) {
    const std::vector<float> values = half_values();
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 12; ++i) {
            const ChannelCoding code(i % 2, 1.0f + static_cast<float>(i), 1.0f, true);
            const float* table = code.half_codes();
            for (const int h : {0x3c00, 0x3555, 0x4a00, 0xbc00, 0x7bff, 0x0001}) {
                EXPECT_EQ(bits_of(table[h]), bits_of(code(values[static_cast<std::size_t>(h)])))
                    << "coding " << i << " half " << h;
            }
        }
    }
}

// A run of values all of one form of expm1 decodes through that form alone to the bits each
// value's own decoding gives, on both sides of the forms' border (t = x log2 e = 1/2); a run
// across the border, with a NaN, or not log-decoded takes each value's own form.
TEST(ChannelCodingTest, DecodingFormsGiveEachValuesCode) {
    const ChannelCoding code(1, 8.255f, 1.5f, true);
    const double border = 0.5 / (std::log1p(8.255) / 1.5 * 1.4426950408889634);
    int series = 0;
    int power = 0;
    for (int i = 1; i < 4000; ++i) {
        const float v = static_cast<float>(border * (0.9 + 0.2 * i / 4000.0));
        const device::Expm1Form form = code.decoding_form(v, v, false);
        const device::detail::lanes4 lanes{v, -v, v, -v};
        const device::detail::lanes4 decoded = form == device::Expm1Form::series
                                                   ? code.decoded<device::Expm1Form::series>(lanes)
                                                   : code.decoded<device::Expm1Form::power>(lanes);
        ASSERT_NE(form, device::Expm1Form::each) << v;
        series += form == device::Expm1Form::series;
        power += form == device::Expm1Form::power;
        EXPECT_EQ(bits_of(decoded[0]), bits_of(code(v))) << v;
        EXPECT_EQ(bits_of(decoded[1]), bits_of(code(-v))) << v;
    }
    EXPECT_GT(series, 1000);
    EXPECT_GT(power, 1000);
    const float below = static_cast<float>(border * 0.5);
    const float above = static_cast<float>(border * 2.0);
    EXPECT_EQ(code.decoding_form(below, above, false), device::Expm1Form::each);
    EXPECT_EQ(code.decoding_form(below, below, true), device::Expm1Form::each);
    EXPECT_EQ(ChannelCoding(0, 8.255f, 1.0f, true).decoding_form(above, above, false),
              device::Expm1Form::each);
}

}  // namespace
}  // namespace talvoren
