/*
 * Pins the starting values of the effect and output records, then checks how some of them pass
 * through JSON. The default tests build a record and compare its fields, while the JSON tests go
 * through write_json and read_json, whose Error converts to false after a successful load. Loads
 * go into a record the test may have altered first, so a value that survives shows that the load
 * left the field alone.
 */
#include <gtest/gtest.h>

#include "json_test_util.h"
#include "states/film_breath.h"
#include "states/gate_weave.h"
#include "states/output.h"
#include "states/vignette.h"

namespace talvoren::states {
namespace {

using cereal::make_nvp;

TEST(FilmBreathRecord, DefaultsAreTheFactorySettings) {
    const FilmBreath b;
    EXPECT_FALSE(b.available);
    EXPECT_FALSE(b.enabled);
    EXPECT_EQ(b.period, 3);
    EXPECT_EQ(b.length, 24);
    // The five numbers are value, min, max and the two ends of the remap range. Exposure, contrast
    // and color share the first four and differ only in the last: 0.2, 4 and 5.
    EXPECT_EQ(b.exposure.impact, (RangedValue{10, 0, 100, 0, 0.2f}));
    EXPECT_EQ(b.contrast.impact, (RangedValue{10, 0, 100, 0, 4}));
    EXPECT_EQ(b.color.impact, (RangedValue{10, 0, 100, 0, 5}));
    EXPECT_EQ(b.impact, (RangedValue{100, 0, 100, 0, 1}));
}

TEST(GateWeaveRecord, DefaultsAreTheFactorySettings) {
    const GateWeave w;
    EXPECT_FALSE(w.available);
    EXPECT_FALSE(w.enabled);
    EXPECT_TRUE(w.auto_zoom);
    EXPECT_EQ(w.period, 3);
    EXPECT_EQ(w.length, 24);
    EXPECT_EQ(w.scale, 1.0f);
    EXPECT_EQ(w.translate_x, 0.0f);
    EXPECT_EQ(w.translate_y, 0.0f);
    EXPECT_EQ(w.angle, 0.0f);
    EXPECT_EQ(w.translate_curve_x.impact, (RangedValue{10, 0, 100, 0, 0.0025f}));
    EXPECT_EQ(w.translate_curve_y.impact, (RangedValue{10, 0, 100, 0, 0.0025f}));
    EXPECT_EQ(w.rotate.impact, (RangedValue{5, 0, 100, 0, 0.01f}));
    EXPECT_EQ(w.impact, (RangedValue{100, 0, 100, 0, 1}));
}

// cereal writes a class version only at a type's first occurrence in an archive. The curves of all
// three records share one type, so its version 0 must show up once in the whole text, not once per
// curve or per record.
TEST(TimeCurveJson, OnlyTheFirstCurveOfADocumentCarriesItsVersion) {
    const std::string text = test::write_json(
        make_nvp("a", FilmBreath{}), make_nvp("b", FilmBreath{}), make_nvp("c", GateWeave{}));
    std::size_t count = 0;
    // The search resumes one character after each hit; starting again at the hit itself would find
    // it forever.
    for (auto at = text.find("\"cereal_class_version\": 0"); at != std::string::npos;
         at = text.find("\"cereal_class_version\": 0", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 1u);
    // The one marker must stand ahead of the first contrast key, so it belongs to a curve written
    // earlier in record "a".
    EXPECT_LT(text.find("\"cereal_class_version\": 0"), text.find("\"contrast\""));
}

TEST(GateWeaveRecord, EveryKeyIsRequiredOnLoading) {
    const std::string full = test::write_json(make_nvp("w", GateWeave{}));
    GateWeave loaded;
    // The complete document has to load first, which ties the failure below to the removed angle
    // key alone. The comma goes with the key so that the text remains valid JSON.
    EXPECT_FALSE(test::read_json(full, make_nvp("w", loaded)));
    EXPECT_EQ(
        test::read_json(test::replace_once(full, "\"angle\": 0.0,", ""), make_nvp("w", loaded))
            .message(),
        "JSON Parsing failed - provided NVP (angle) not found");
}

TEST(OutputRecords, DefaultsAreTheFactorySettings) {
    const Vignette v;
    EXPECT_TRUE(v.available);
    EXPECT_FALSE(v.enabled);
    EXPECT_EQ(v.mask_view, (MaskView{false, 1.0f}));
    EXPECT_EQ(v.gradient.inner, (RangedValue{50, 0, 100, 0, 1}));
    EXPECT_EQ(v.gradient.outer, (RangedValue{100, 0, 100, 0, 1}));
    EXPECT_EQ(v.exposure, (RangedValue{-0.25f, -2, 2, 0, 1}));
    EXPECT_EQ(v.position.coord, (Vignette::Center::Coord{0, 0}));
    EXPECT_FALSE(v.position.in_progress);
    EXPECT_EQ(v.ratio, (RangedValue{0, -100, 100, 0, 1}));
    EXPECT_EQ(v.opacity, (RangedValue{100, 0, 100, 0, 1}));

    const Output o;
    EXPECT_TRUE(o.available);
    EXPECT_TRUE(o.space_active);
    EXPECT_TRUE(o.false_colors.available);
    EXPECT_FALSE(o.false_colors.enabled);
    EXPECT_TRUE(o.false_colors.scale_enabled);
    EXPECT_TRUE(o.clipping_colors.available);
    EXPECT_FALSE(o.clipping_colors.enabled);
    // The limits mirror each other: 1 - 0.98039216 is about 0.01960784. EXPECT_FLOAT_EQ leaves
    // room for rounding in the last digits.
    EXPECT_FLOAT_EQ(o.clipping_colors.low, 0.019607844f);
    EXPECT_FLOAT_EQ(o.clipping_colors.high, 0.98039216f);
    EXPECT_EQ(o.opacity, (RangedValue{100, 0, 100, 0, 1}));

    const Export e;
    EXPECT_EQ(e.options.resolution, 1);
    // The flags are matched by position, nine false and then three true, so a member inserted into
    // Enabled shifts the ones after it.
    const Export::Enabled all_off{false, false, false, false, false, false,
                                  false, false, false, true,  true,  true};
    EXPECT_EQ(e.enabled, all_off);

    const Blur b;
    EXPECT_FALSE(b.available);
    EXPECT_FALSE(b.enabled);
    EXPECT_FALSE(b.legacy);
    EXPECT_TRUE(b.gang);
    for (const RangedValue* r : {&b.red_radius, &b.green_radius, &b.blue_radius}) {
        EXPECT_EQ(*r, (RangedValue{4, 0, 120, 0, 1}));
    }
    const ColorChecker c;
    EXPECT_FALSE(c.available);
    EXPECT_FALSE(c.enabled);
    EXPECT_EQ(c.chart, 0);
}

TEST(OutputRecords, OlderOutputVersionKeepsTheLaterFields) {
    Output loaded;
    // Both fields get the opposite of their defaults. The version 1 document names neither, so
    // finding them unchanged afterwards shows that the load doesn't reset the record.
    loaded.space_active = false;
    loaded.clipping_colors.enabled = true;
    const Error error = test::read_json(
        R"({"o": {"cereal_class_version": 1,
                  "false_colors": {"cereal_class_version": 1, "enabled": true},
                  "opacity": {"value": 50, "min": 0, "max": 100}}})",
        make_nvp("o", loaded));
    ASSERT_FALSE(error) << error.message();
    EXPECT_TRUE(loaded.false_colors.enabled);
    // A version 1 false_colors has no scale_enabled key and still loads; the field keeps the true
    // it had before.
    EXPECT_TRUE(loaded.false_colors.scale_enabled);
    EXPECT_FALSE(loaded.space_active);
    EXPECT_TRUE(loaded.clipping_colors.enabled);
    EXPECT_EQ(loaded.opacity.value, 50.0f);
}

}  // namespace
}  // namespace talvoren::states
