// The one-value half conversions of the library (texture border colours): the toolkit's results
// for every value but NaN, whose sign and quiet bit are kept, and finite values past the half
// range stored as its largest value.
#include "cudacpu/half_float.h"

#include <gtest/gtest.h>

#include <cuda_fp16.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "tests/cudacpu/half_reference.h"

namespace {

float float_of(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool is_half_nan(std::uint16_t bits) {
    return (bits & 0x7c00u) == 0x7c00u && (bits & 0x3ffu) != 0;
}

TEST(HalfFloat, WidensEveryHalfAsTheToolkitDoes) {
    for (std::uint32_t h = 0; h < 0x10000u; ++h) {
        const auto bits = static_cast<std::uint16_t>(h);
        const float expected = __half2float(__ushort_as_half(bits));
        const float widened = cudacpu::half_bits_to_float(bits);
        if (std::isnan(expected)) {
            ASSERT_TRUE(std::isnan(widened)) << std::hex << h;
        } else {
            ASSERT_EQ(std::memcmp(&widened, &expected, sizeof widened), 0) << std::hex << h;
        }
    }
}

TEST(HalfFloat, NarrowsAsAHalfStoredTexelHoldsIt) {
    // A prime stride reaches every exponent and many mantissa tails, of both signs.
    for (std::uint64_t b = 0; b < 0x100000000ull; b += 1021ull) {
        const float value = float_of(static_cast<std::uint32_t>(b));
        const std::uint16_t narrowed = cudacpu::float_to_half_bits(value);
        if (std::isnan(value)) {
            ASSERT_TRUE(is_half_nan(narrowed)) << std::hex << b;
            ASSERT_EQ(narrowed & 0x8000u, (b >> 16) & 0x8000u) << std::hex << b;
        } else {
            ASSERT_EQ(narrowed, talvoren::test::stored_half_bits(value)) << std::hex << b;
        }
    }
    for (const talvoren::test::HalfCase& c : talvoren::test::range_end_cases) {
        if (std::isnan(c.value)) {
            EXPECT_TRUE(is_half_nan(cudacpu::float_to_half_bits(c.value)));
        } else {
            EXPECT_EQ(cudacpu::float_to_half_bits(c.value), c.bits) << c.value;
        }
    }
}

}  // namespace
