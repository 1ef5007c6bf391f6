/*
 * Checks the defaults of a Bloom record and its way into and out of JSON under the root key
 * bloom_options. A hand-written fixture is the reference: the default record must produce it
 * exactly, and loading it must give the default record back. Edited copies of the fixture drive
 * the partial and the failing loads. Each load returns an Error that converts to false on success.
 */
#include "states/bloom.h"

#include <gtest/gtest.h>

#include "json_test_util.h"

namespace talvoren::states {
namespace {

using cereal::make_nvp;

TEST(BloomRecord, DefaultsAreTheFactorySettings) {
    const Bloom bloom;
    EXPECT_TRUE(bloom.available);
    EXPECT_FALSE(bloom.enabled);
    EXPECT_EQ(bloom.basic_size, 1080.0f);
    EXPECT_EQ(bloom.mask_view, (MaskView{false, 1.0f}));
    // The first three numbers are value, min and max. The last two are not read from the document
    // but stay as the record has them, as the load with a changed minimum shows further down.
    EXPECT_EQ(bloom.lights_mask_level, (RangedValue{100, 0, 100, 0, 1}));
    EXPECT_EQ(bloom.edges_mask.edge_radius, 5.0f);
    EXPECT_EQ(bloom.edges_mask.edge_width, 4.0f);
    EXPECT_EQ(bloom.edges_mask.edge_strength, 2.0f);
    EXPECT_EQ(bloom.edges_mask.details_radius, (RangedValue{50, 0, 100, 0, 1}));
    // The order is upper_value, min, max, so the default threshold is 80 in a range from 0 to 100.
    EXPECT_EQ(bloom.bloom.thresholds, (Bloom::Thresholds{80, 0, 100}));
    EXPECT_EQ(bloom.bloom.diffusion_amount, (RangedValue{70, 0, 100, 0, 1}));
    // Unlike the other ranged settings checked here, the last number is 1.1 and not 1.
    EXPECT_EQ(bloom.bloom.brightness_amplify, (RangedValue{50, 0, 100, 0, 1.1f}));
    EXPECT_EQ(bloom.bloom.inverse_mask.edge_radius, 32.0f);
    EXPECT_EQ(bloom.falloff, (RangedValue{30, 0, 100, 0, 1}));
    EXPECT_EQ(bloom.saturation, (RangedValue{100, 0, 100, 0, 1}));
    EXPECT_EQ(bloom.impact, (RangedValue{60, 0, 100, 0, 1}));
}

TEST(BloomRecord, DefaultDocumentMatchesTheHandWrittenOne) {
    // Whole texts are compared, so key order, indentation and number format count as well as the
    // values.
    EXPECT_EQ(test::write_json(make_nvp("bloom_options", Bloom{})),
              test::read_fixture("records/bloom.json"));
}

TEST(BloomRecord, DocumentLoadsBackIntoAnEqualRecord) {
    Bloom loaded;
    // These two fields are moved off their defaults first, so the test passes only if the load
    // really overwrites them.
    loaded.enabled = true;
    loaded.bloom.brightness_amplify.value = 3;
    const Error error = test::read_json(test::read_fixture("records/bloom.json"),
                                        make_nvp("bloom_options", loaded));
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(loaded, Bloom{});
}

TEST(BloomRecord, LoadKeepsAvailabilityAndRemapBounds) {
    Bloom loaded;
    loaded.available = false;
    // The text to replace includes the fixture's line breaks and indentation, so reformatting the
    // fixture means changing this string too.
    const std::string text = test::replace_once(
        test::read_fixture("records/bloom.json"),
        "\"brightness_amplify\": {\n                \"value\": 50.0,\n                \"min\": 0.0",
        "\"brightness_amplify\": {\n                \"value\": 20,\n                \"min\": 10");
    ASSERT_FALSE(test::read_json(text, make_nvp("bloom_options", loaded)));
    // Loading leaves this flag alone, so a value set before the load survives it.
    EXPECT_FALSE(loaded.available);
    // 20 and 10 come from the edited document and 100 from the fixture, while 0 and 1.1 are what
    // the record held before the load.
    EXPECT_EQ(loaded.bloom.brightness_amplify, (RangedValue{20, 10, 100, 0, 1.1f}));
}

TEST(BloomRecord, KeysAreFoundByNameInAnyOrder) {
    // The keys stand in a different order from the record's, with the version last. Whole numbers
    // such as 61 are accepted for float fields, and an unknown key is skipped without an error.
    const std::string text = R"({"bloom_options": {
        "impact": {"max": 100, "min": 0, "value": 61},
        "saturation": {"value": 90, "min": 0, "max": 100},
        "falloff": {"value": 30, "min": 0, "max": 100},
        "bloom": {
            "inverse_mask": {"edge_radius": 16},
            "brightness_amplify": {"value": 50, "min": 0, "max": 100},
            "diffusion_amount": {"value": 70, "min": 0, "max": 100},
            "thresholds": {"max": 100, "min": 0, "upper_value": 75}
        },
        "edges_mask": {"details_radius": {"value": 50, "min": 0, "max": 100},
                       "edge_strength": 2, "edge_width": 4, "edge_radius": 5},
        "lights_mask_level": {"value": 100, "min": 0, "max": 100},
        "basic_size": 1080,
        "mask_view": {"level": 1, "mode": true},
        "enabled": true,
        "unknown_key": [1, 2, 3],
        "cereal_class_version": 2
    }})";
    Bloom loaded;
    const Error error = test::read_json(text, make_nvp("bloom_options", loaded));
    ASSERT_FALSE(error) << error.message();
    // Starts from the defaults, so only the values that the document changes are set here.
    Bloom expected;
    expected.enabled = true;
    expected.mask_view.mode = true;
    expected.bloom.thresholds.upper_value = 75;
    expected.bloom.inverse_mask.edge_radius = 16;
    expected.saturation.value = 90;
    expected.impact.value = 61;
    EXPECT_EQ(loaded, expected);
}

// One edit of the fixture and the error it must cause. The text in from is replaced by to, and an
// empty to deletes it. The message is compared in full. The name becomes part of the test's name,
// where GoogleTest allows only letters, digits and underscores.
struct MalformedCase {
    const char* name;
    const char* from;
    const char* to;
    const char* message;
};

class MalformedBloom : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedBloom, FailsWithTheArchiveMessage) {
    const MalformedCase& c = GetParam();
    const std::string text =
        test::replace_once(test::read_fixture("records/bloom.json"), c.from, c.to);
    Bloom loaded;
    const Error error = test::read_json(text, make_nvp("bloom_options", loaded));
    // The code is 400 for every kind of malformed input; only the message tells the cases apart.
    EXPECT_EQ(error.value(), 400);
    EXPECT_EQ(error.message(), c.message);
}

// A deleted key takes one neighbouring comma with it, the one before it for the last key of an
// object, so that the rest stays valid JSON and the missing name is what fails. Assertion messages
// quote RapidJSON's own expressions, so an update of that library can change them. The empty
// ranges set min to 100, equal to max. Text that is not JSON is reported as a root that is no
// object, not as a syntax error.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedBloom,
    ::testing::Values(
        MalformedCase{"missing_edge_width", "\"edge_width\": 4.0,", "",
                      "JSON Parsing failed - provided NVP (edge_width) not found"},
        MalformedCase{"missing_inverse_mask",
                      ",\n            \"inverse_mask\": {\n                \"edge_radius\": 32.0\n"
                      "            }",
                      "", "JSON Parsing failed - provided NVP (inverse_mask) not found"},
        MalformedCase{"enabled_as_number", "\"enabled\": false", "\"enabled\": 1",
                      "rapidjson internal assertion failure: IsBool()"},
        MalformedCase{"mode_as_string", "\"mode\": false", "\"mode\": \"false\"",
                      "rapidjson internal assertion failure: IsBool()"},
        MalformedCase{"size_as_string", "\"basic_size\": 1080.0", "\"basic_size\": \"1080\"",
                      "rapidjson internal assertion failure: IsNumber()"},
        MalformedCase{"mask_view_as_scalar",
                      "\"mask_view\": {\n            \"mode\": false,\n"
                      "            \"level\": 1.0\n        }",
                      "\"mask_view\": 3", "rapidjson internal assertion failure: IsObject()"},
        MalformedCase{"negative_version", "\"cereal_class_version\": 2",
                      "\"cereal_class_version\": -2",
                      "rapidjson internal assertion failure: data_.f.flags & kUintFlag"},
        MalformedCase{"missing_version", "\"cereal_class_version\": 2,", "",
                      "JSON Parsing failed - provided NVP (cereal_class_version) not found"},
        MalformedCase{"empty_threshold_range",
                      "\"upper_value\": 80.0,\n                \"min\": 0.0",
                      "\"upper_value\": 80.0,\n                \"min\": 100.0",
                      "JSON setting has an empty range: min equals max"},
        MalformedCase{"empty_setting_range",
                      "\"impact\": {\n            \"value\": 60.0,\n            \"min\": 0.0",
                      "\"impact\": {\n            \"value\": 60.0,\n            \"min\": 100.0",
                      "JSON setting has an empty range: min equals max"},
        MalformedCase{"not_json", "{\n    \"bloom_options\"", "<xml/>\n    \"bloom_options\"",
                      "rapidjson internal assertion failure: IsObject()"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace talvoren::states
