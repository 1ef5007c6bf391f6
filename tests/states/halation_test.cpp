/*
 * Tests Halation against the fixture records/halation.json, which is both the exact text a default
 * record must write and the document that must load back into one. Older documents are made by
 * editing the fixture text, so a change to its layout also affects those edits. Unlike Grain, this
 * record isn't reset by a load, and a key that the version may omit leaves its field as it was.
 */
#include "states/halation.h"

#include <gtest/gtest.h>

#include "json_test_util.h"

namespace talvoren::states {
namespace {

using cereal::make_nvp;

TEST(HalationRecord, DefaultsAreTheFactorySettings) {
    const Halation h;
    EXPECT_TRUE(h.available);
    EXPECT_FALSE(h.enabled);
    EXPECT_EQ(h.basic_size, 1080.0f);
    EXPECT_EQ(h.mask_view, (MaskView{false, 1.0f}));
    EXPECT_EQ(h.exposure.threshold, (RangedValue{80, 0, 100, 0, 1}));
    // The remap ranges of low and high are offset by 0.05: low ends at 0.95 and high begins at
    // 0.05.
    EXPECT_EQ(h.exposure.low, (RangedValue{0, 0, 100, 0, 0.95f}));
    EXPECT_EQ(h.exposure.high, (RangedValue{80, 0, 100, 0.05f, 1}));
    EXPECT_EQ(h.local_diffusion, (RangedValue{15, 0, 100, 0, 16}));
    EXPECT_EQ(h.hue, (RangedValue{50, 0, 100, 0, 1}));
    EXPECT_EQ(h.power, (RangedValue{40, 0, 100, -0.5f, 2}));
    EXPECT_EQ(h.smoothness, (RangedValue{0, 0, 100, 0, 1}));
    EXPECT_EQ(h.blue_compensation, (RangedValue{0, 0, 100, 0, 1}));
    EXPECT_EQ(h.global_diffusion, (RangedValue{15, 0, 100, 0, 1.5f}));
    EXPECT_EQ(h.opacity, (RangedValue{80, 0, 100, 0, 1}));
}

TEST(HalationRecord, DefaultDocumentMatchesTheHandWrittenOne) {
    EXPECT_EQ(test::write_json(make_nvp("halation_options", Halation{})),
              test::read_fixture("records/halation.json"));
}

TEST(HalationRecord, DocumentLoadsBackIntoAnEqualRecord) {
    Halation loaded;
    // Both values differ from the defaults, 50 and 0, so equality below proves that the load wrote
    // them.
    loaded.hue.value = 1;
    loaded.smoothness.value = 9;
    ASSERT_FALSE(test::read_json(test::read_fixture("records/halation.json"),
                                 make_nvp("halation_options", loaded)));
    EXPECT_EQ(loaded, Halation{});
}

// The fixture as an older version wrote it: without the smoothness key.
std::string document_without_smoothness(const std::string& version) {
    // The piece starts with the comma that ends the previous field, so cutting it out leaves valid
    // JSON. Line breaks and indentation must match the fixture exactly for the text to be found.
    const char* const smoothness_key =
        ",\n        \"smoothness\": {\n            \"value\": 0.0,\n            \"min\": 0.0,\n"
        "            \"max\": 100.0\n        }";
    const std::string text =
        test::replace_once(test::read_fixture("records/halation.json"), smoothness_key, "");
    return test::replace_once(text, "\"cereal_class_version\": 3",
                              "\"cereal_class_version\": " + version);
}

TEST(HalationRecord, VersionOneDocumentKeepsTheRecordsSmoothness) {
    const std::string text = document_without_smoothness("1");
    Halation loaded;
    // The default is 0, so 42 afterwards can only be the record's own earlier value.
    loaded.smoothness.value = 42;
    const Error error = test::read_json(text, make_nvp("halation_options", loaded));
    ASSERT_FALSE(error) << error.message();
    EXPECT_EQ(loaded.smoothness.value, 42.0f);
}

// With the test above this fixes the limit: the same text without smoothness loads as version 1
// and fails as version 2.
TEST(HalationRecord, VersionTwoDocumentNeedsSmoothness) {
    const std::string text = document_without_smoothness("2");
    Halation loaded;
    EXPECT_EQ(test::read_json(text, make_nvp("halation_options", loaded)).message(),
              "JSON Parsing failed - provided NVP (smoothness) not found");
}

TEST(HalationRecord, LoadKeepsTheRemapRangeOfPower) {
    std::string text =
        test::replace_once(test::read_fixture("records/halation.json"),
                           "\"power\": {\n            \"value\": 40.0,\n            \"min\": 0.0,\n"
                           "            \"max\": 100.0",
                           "\"power\": {\n            \"value\": 5,\n            \"min\": -10,\n"
                           "            \"max\": 10");
    Halation loaded;
    ASSERT_FALSE(test::read_json(text, make_nvp("halation_options", loaded)));
    // Power takes value and bounds from the document, here 5, -10 and 10, whereas the remap range
    // -0.5 to 2 isn't part of the JSON and stays with the record.
    EXPECT_EQ(loaded.power, (RangedValue{5, -10, 10, -0.5f, 2}));
}

}  // namespace
}  // namespace talvoren::states
