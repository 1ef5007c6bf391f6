/*
 * Checks how numbers pass between JSON text and floats. Decimal texts with hundreds of digits must
 * read as the nearest float, and floats that were written must read back with the same bits.
 */
#include "states/cereal_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "json_test_util.h"

namespace talvoren::states {
namespace {

using test::read_json;
using test::write_json;

// Copies the bytes, since reading a float through an integer pointer would be undefined behaviour.
// Comparing bits also tells 0.0 from -0.0, which == does not.
std::uint32_t bits_of(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float float_of(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// 5555575555555555.0000000000200000000004444444444000...000E-582, 400 digits after the point:
// digits that send the JSON library's full-precision reader out of its power table.
std::string long_number() {
    // The groups after the point add up to 10 + 1 + 10 + 10 + 369 = 400 digits.
    return "5555575555555555." + std::string(10, '0') + "2" + std::string(10, '0') +
           std::string(10, '4') + std::string(369, '0') + "E-582";
}

TEST(JsonNumbers, ALongNumberIsReadAsTheFloatNearestIt) {
    struct Case {
        std::string text;
        float expected;
    };
    // In the last case the first nonzero digit is the 391st after the point, so E391 moves the
    // point to just behind it and gives 1.25.
    const Case cases[] = {
        // About 5.6e-567: below the smallest float.
        {long_number(), 0.0f},
        {"5555575555555555." + std::string(380, '0') + "1E2", 5.555575555555555e17f},
        {"0." + std::string(390, '0') + "125E391", 1.25f},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a read that leaves it untouched cannot pass
        // for 0.
        float value = -1.0f;
        EXPECT_FALSE(read_json("{\"value\": " + c.text + "}", cereal::make_nvp("value", value)))
            << c.text.size() << " characters";
        EXPECT_EQ(value, c.expected) << c.text.size() << " characters";
    }
}

TEST(JsonNumbers, FloatsReadBackBitForBitAsWritten) {
    std::vector<float> written = {
        0.1f,
        0.35f,
        80.0f,
        1.0f / 3.0f,
        65504.0f,
        16777215.0f,
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::epsilon(),
    };
    // Every exponent, several mantissas each, both signs.
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 0x10007u) {
        // The loop ends below 0x7f800000, the bits of infinity, so all values are finite. Its step
        // gives about 128 mantissas for each exponent.
        written.push_back(float_of(bits));
        written.push_back(-float_of(bits));
    }
    const std::string document = write_json(cereal::make_nvp("values", written));
    std::vector<float> read;
    ASSERT_FALSE(read_json(document, cereal::make_nvp("values", read)));
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        ASSERT_EQ(bits_of(read[i]), bits_of(written[i])) << written[i];
    }
}

}  // namespace
}  // namespace talvoren::states
