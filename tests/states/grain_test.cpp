/*
 * Tests Grain, whose load resets the record to its defaults before applying the document, so
 * nothing set earlier survives. grain_document supplies the keys shared by all versions, and each
 * test appends the rest through tail. Together the cases show which keys a version demands:
 * version 1 needs neither resolution key, version 2 needs resolution_factor, and version 3 also
 * needs type.
 */
#include "states/grain.h"

#include <gtest/gtest.h>

#include "json_test_util.h"

namespace talvoren::states {
namespace {

using cereal::make_nvp;

TEST(GrainRecord, DefaultsAreTheFactorySettings) {
    const Grain g;
    EXPECT_TRUE(g.available);
    EXPECT_TRUE(g.enabled);
    EXPECT_EQ(g.canvas_size, (Grain::CanvasSize{5200, 3100}));
    EXPECT_EQ(g.scale, (RangedValue{1, 1, 48, 1, 2.5f}));
    EXPECT_EQ(g.amount, (SliderValue{20, 0, 100}));
    EXPECT_EQ(g.shadows, (SliderValue{50, 0, 100}));
    EXPECT_EQ(g.midtones, (SliderValue{75, 0, 100}));
    EXPECT_EQ(g.highlights, (SliderValue{50, 0, 100}));
    EXPECT_EQ(g.color, (SliderValue{50, 0, 100}));
    // The bounds run backwards, with min 100 above max 0, so code handling this field can't assume
    // that min is the smaller one.
    EXPECT_EQ(g.resolution_factor, (RangedValue{75, 100, 0, 0.1f, 16}));
    EXPECT_EQ(g.cluster_size, 1.6f);
    EXPECT_EQ(g.rotation, 1.0f);
    EXPECT_TRUE(g.is_colored);
    EXPECT_TRUE(g.is_clustered);
    EXPECT_EQ(g.resolution_type, 0);
    EXPECT_EQ(g.type, 0);
}

// A grain object of `version`; `tail` holds the keys after "is_clustered".
std::string grain_document(int version, const std::string& tail) {
    // A non-empty tail must begin with a comma, because it directly follows the last shared key.
    // The bounds given for scale, 0 and 10, differ on purpose from the default 1 and 48, so a load
    // that took them over would show.
    return R"({"g": {"cereal_class_version": )" + std::to_string(version) + R"(,
        "scale": {"value": 4, "min": 0, "max": 10}, "enabled": false,
        "canvas_size": {"width": 100, "height": 50},
        "amount": {"value": 30, "min": 0, "max": 100},
        "shadows": {"value": 40, "min": 0, "max": 100},
        "midtones": {"value": 60, "min": 0, "max": 100},
        "highlights": {"value": 45, "min": 0, "max": 100},
        "color": {"value": 10, "min": 0, "max": 100},
        "cluster_size": 2, "rotation": 0.5, "is_colored": false, "is_clustered": true)" +
           tail + "}}";
}

TEST(GrainRecord, LoadTakesOnlyTheValueOfScaleAndStartsFromDefaults) {
    Grain loaded;
    // Neither field appears in the document, yet both must return to their defaults, true and 0.
    loaded.available = false;
    loaded.type = 1;
    const Error error = test::read_json(grain_document(1, ""), make_nvp("g", loaded));
    ASSERT_FALSE(error) << error.message();
    EXPECT_TRUE(loaded.available);
    // The 4 is taken from the document, while its bounds 0 and 10 are dropped in favour of 1 and
    // 48.
    EXPECT_EQ(loaded.scale, (RangedValue{4, 1, 48, 1, 2.5f}));
    EXPECT_FALSE(loaded.enabled);
    EXPECT_EQ(loaded.canvas_size, (Grain::CanvasSize{100, 50}));
    EXPECT_EQ(loaded.color, (SliderValue{10, 0, 100}));
    EXPECT_EQ(loaded.type, 0);
    EXPECT_EQ(loaded.resolution_factor, Grain{}.resolution_factor);
}

TEST(GrainRecord, VersionGatesOnLoading) {
    struct Case {
        int version;
        const char* tail;
        const char* message;  // empty: loads
    };
    // The first two cases share one tail and differ only in version, which places the demand for
    // type between 2 and 3. The third shows that version 2 already needs resolution_factor, and
    // the last that a fractional type is refused.
    const Case cases[] = {
        {2, R"(, "resolution_factor": {"value": 20, "min": 0, "max": 5}, "resolution_type": 1)",
         ""},
        {3, R"(, "resolution_factor": {"value": 20, "min": 0, "max": 5}, "resolution_type": 1)",
         "JSON Parsing failed - provided NVP (type) not found"},
        {2, R"(, "resolution_type": 1)",
         "JSON Parsing failed - provided NVP (resolution_factor) not found"},
        {3,
         R"(, "resolution_factor": {"value": 20, "min": 0, "max": 5}, "resolution_type": 1,
            "type": 1.5)",
         "rapidjson internal assertion failure: data_.f.flags & kIntFlag"},
    };
    for (const Case& c : cases) {
        Grain loaded;
        const Error error =
            test::read_json(grain_document(c.version, c.tail), make_nvp("g", loaded));
        EXPECT_EQ(error ? error.message() : "", c.message) << c.version << c.tail;
        if (!error) {
            // As with scale, only the value 20 is read; the document's 0 and 5 give way to the
            // reversed 100 and 0.
            EXPECT_EQ(loaded.resolution_factor, (RangedValue{20, 100, 0, 0.1f, 16}));
            EXPECT_EQ(loaded.resolution_type, 1);
            EXPECT_EQ(loaded.type, 0);
        }
    }
}

// Version 5 reads type too, so the gate is a lower limit and not a match on 3.
TEST(GrainRecord, ScanGrainTypeLoadsFromVersionThree) {
    Grain loaded;
    ASSERT_FALSE(test::read_json(
        grain_document(5, R"(, "resolution_factor": {"value": 20, "min": 100, "max": 0},
                               "resolution_type": 2, "type": 1)"),
        make_nvp("g", loaded)));
    EXPECT_EQ(loaded.type, 1);
    EXPECT_EQ(loaded.resolution_type, 2);
}

}  // namespace
}  // namespace talvoren::states
