/*
 * Checks that a setting is mapped linearly from its own min and max onto a second, remap range,
 * and that its JSON form holds value, min and max alone. A table of cases drives one parameterised
 * test of range_remap, and a second test applies it to the settings of a default Bloom. The JSON
 * tests write or read one named setting and compare the text, or the record left after the load.
 */
#include "states/ranged_value.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>

#include "json_test_util.h"
#include "states/bloom.h"

namespace talvoren::states {
namespace {

struct RemapCase {
    const char* name;
    // The braces in the cases below give value, min, max, remap_min and remap_max, in this order.
    RangedValue setting;
    bool invert;
    float expected;
};

class RangeRemap : public ::testing::TestWithParam<RemapCase> {};

TEST_P(RangeRemap, MapsLinearlyOntoTheRemapRange) {
    const RemapCase& c = GetParam();
    EXPECT_NEAR(range_remap(c.setting, c.invert), c.expected, 1e-5f) << c.name;
}

// The symmetric slider shows the arithmetic: (50 + 100) / 200 = 0.75, and -0.8 + 0.75 * 1.6 = 0.4.
// Nothing is clamped, and a slider stored max to min works because both differences change sign:
// -25 / -100 = 0.25. An empty range, which would divide by zero, gives remap_min even when
// inverted.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeRemap,
    ::testing::Values(RemapCase{"at min", {0, 0, 100, 0.5f, 1.5f}, false, 0.5f},
                      RemapCase{"at max", {100, 0, 100, 0.5f, 1.5f}, false, 1.5f},
                      RemapCase{"inverted at min", {0, 0, 100, 0.5f, 1.5f}, true, 1.5f},
                      RemapCase{"inverted at max", {100, 0, 100, 0.5f, 1.5f}, true, 0.5f},
                      RemapCase{"symmetric slider", {50, -100, 100, -0.8f, 0.8f}, false, 0.4f},
                      RemapCase{"descending remap", {25, 0, 100, 1, 0.5f}, false, 0.875f},
                      RemapCase{"extrapolates above max", {150, 0, 100, 0, 1}, false, 1.5f},
                      RemapCase{"extrapolates below min", {-50, 0, 100, 0, 2}, false, -1.0f},
                      RemapCase{"slider stored max to min", {75, 100, 0, 0.1f, 16}, false, 4.075f},
                      RemapCase{"empty range gives remap_min", {5, 5, 5, 0.25f, 3}, false, 0.25f},
                      RemapCase{"empty range inverted", {7, 5, 5, 0.25f, 3}, true, 0.25f}),
    [](const ::testing::TestParamInfo<RemapCase>& info) {
        // GoogleTest takes only letters, digits and underscores here, so "at min" becomes at_min.
        // Two names that differ only in punctuation would collide.
        std::string name = info.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

// The bloom pass derives its parameters from the default record; these are the values it
// must see (0.7 of 12 and 36, half of 1.1, and so on).
TEST(RangeRemapOnBloomDefaults, GivesTheBloomPassParameters) {
    const Bloom bloom;
    EXPECT_NEAR(range_remap(bloom.bloom.diffusion_amount) * 12.0f, 8.4f, 1e-5f);
    EXPECT_NEAR(range_remap(bloom.bloom.diffusion_amount) * 36.0f, 25.2f, 1e-5f);
    EXPECT_NEAR(range_remap(bloom.bloom.brightness_amplify), 0.55f, 1e-6f);
    EXPECT_NEAR(range_remap(bloom.falloff), 0.3f, 1e-6f);
    EXPECT_NEAR(range_remap(bloom.edges_mask.details_radius), 0.5f, 1e-6f);
    EXPECT_NEAR(range_remap(bloom.lights_mask_level), 1.0f, 1e-6f);
    EXPECT_NEAR(range_remap(bloom.saturation), 1.0f, 1e-6f);
    EXPECT_NEAR(range_remap(bloom.impact), 0.6f, 1e-6f);
    const Bloom::Thresholds& t = bloom.bloom.thresholds;
    // Worked out by hand instead of through range_remap: 0.6 needs (upper_value - min) / (max -
    // min) to be 0.8, as 0.5 + 0.5 * 0.2 = 0.6.
    EXPECT_NEAR(0.5f + 0.5f * (1.0f - (t.upper_value - t.min) / (t.max - t.min)), 0.6f, 1e-6f);
}

TEST(RangedValueJson, SavesExactlyValueMinMax) {
    const RangedValue setting{50, 0, 100, 0, 6};
    EXPECT_EQ(test::write_json(cereal::make_nvp("details", setting)),
              "{\n"
              "    \"details\": {\n"
              "        \"value\": 50.0,\n"
              "        \"min\": 0.0,\n"
              "        \"max\": 100.0\n"
              "    }\n"
              "}");
}

TEST(RangedValueJson, LoadKeepsTheRemapRange) {
    // The remap range is not in the text, so a load that rebuilt the whole record would lose it.
    // The keys come in another order than they are saved in, so they must be matched by name.
    RangedValue setting{50, 0, 100, -0.5f, 2};
    const Error error = test::read_json(R"({"power": {"max": 80, "value": 12.5, "min": 10}})",
                                        cereal::make_nvp("power", setting));
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(setting, (RangedValue{12.5f, 10, 80, -0.5f, 2}));
}

// A failed load must leave the old min and max in place, so the range is checked before it is
// stored.
TEST(RangedValueJson, LoadRefusesAnEmptyRange) {
    RangedValue setting{50, 0, 100, 0, 1};
    const Error error = test::read_json(R"({"s": {"value": 3, "min": 3, "max": 3}})",
                                        cereal::make_nvp("s", setting));
    EXPECT_EQ(error.value(), 400);
    EXPECT_EQ(error.message(), "JSON setting has an empty range: min equals max");
    EXPECT_EQ(setting.min, 0.0f);
    EXPECT_EQ(setting.max, 100.0f);
}

TEST(RangedValueJson, NonFiniteValuesAreBareWords) {
    const RangedValue setting{std::numeric_limits<float>::quiet_NaN(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::infinity(), 0, 1};
    const std::string text = test::write_json(cereal::make_nvp("s", setting));
    EXPECT_NE(text.find("\"value\": NaN"), std::string::npos) << text;
    EXPECT_NE(text.find("\"min\": -Infinity"), std::string::npos) << text;
    EXPECT_NE(text.find("\"max\": Infinity"), std::string::npos) << text;
}

}  // namespace
}  // namespace talvoren::states
