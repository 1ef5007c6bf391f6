/*
 * Pins the default values of the Overscan record, the meaning of its equality, its copying and the
 * tail of its JSON form. Equality is deliberately narrower than a field-by-field comparison, so
 * the copy test inspects fields one at a time instead of relying on it. The JSON test works on
 * positions in the written text, since the order of the later keys is what it guards.
 */
#include "states/overscan.h"

#include <gtest/gtest.h>

#include <functional>

#include "json_test_util.h"

namespace talvoren::states {
namespace {

TEST(OverscanRecord, DefaultsAreTheFactorySettings) {
    const Overscan o;
    EXPECT_TRUE(o.available);
    EXPECT_FALSE(o.enabled);
    EXPECT_EQ(o.id, "film_gates_academy_super_35mm_137");
    EXPECT_EQ(o.gate_shape_id, "film_gate_neat_normal");
    EXPECT_EQ(o.scale, (RangedValue{0, 0, 100, 1, 2}));
    EXPECT_EQ(o.gate_defocus, (RangedValue{0, 0, 100, 0, 25}));
    // The remap ends run downwards here, from 1 to 0.5, unlike those of scale. Code that handles a
    // RangedValue cannot assume that remap_min is the smaller one.
    EXPECT_EQ(o.lens_zoom, (RangedValue{100, 0, 100, 1, 0.5f}));
    EXPECT_EQ(o.offset_x, (RangedValue{0, -100, 100, -0.5f, 0.5f}));
    EXPECT_EQ(o.offset_y, (RangedValue{0, -100, 100, -0.5f, 0.5f}));
    EXPECT_EQ(o.exposure, 0.0f);
    EXPECT_TRUE(o.static_gate);
    EXPECT_EQ(o.perforation_mode, 0);
    EXPECT_EQ(o.film_orientation, 0);
    EXPECT_FALSE(o.flip);
}

// One row changes a default record in one way and states whether the result still equals an
// untouched default.
struct EqualityCase {
    const char* name;
    std::function<void(Overscan&)> change;
    bool equal;
};

// The enabled and available flags and the upper end of the scale range do not count, so == cannot
// serve to detect that a user toggled the effect. Exposure has a tolerance somewhere between
// 0.0005 and 0.002, while a scale value that is off by just 0.00002 already differs.
TEST(OverscanRecord, EqualityIsTheSameGeometryTest) {
    const EqualityCase cases[] = {
        {"enabled", [](Overscan& o) { o.enabled = true; }, true},
        {"available", [](Overscan& o) { o.available = false; }, true},
        {"exposure by 0.0005", [](Overscan& o) { o.exposure += 0.0005f; }, true},
        {"exposure by 0.002", [](Overscan& o) { o.exposure += 0.002f; }, false},
        {"scale by 0.00002", [](Overscan& o) { o.scale.value += 0.00002f; }, false},
        {"scale range", [](Overscan& o) { o.scale.max = 50; }, true},
        {"lens zoom", [](Overscan& o) { o.lens_zoom.value = 50; }, false},
        {"offset y", [](Overscan& o) { o.offset_y.value = 1; }, false},
        {"gate shape", [](Overscan& o) { o.gate_shape_id = "film_gate_empty"; }, false},
        {"gate", [](Overscan& o) { o.id = "film_gates_super_8mm_133"; }, false},
        {"orientation", [](Overscan& o) { o.film_orientation = 1; }, false},
        {"flip", [](Overscan& o) { o.flip = true; }, false},
        {"static gate", [](Overscan& o) { o.static_gate = false; }, false},
        {"perforations", [](Overscan& o) { o.perforation_mode = 2; }, false},
    };
    for (const EqualityCase& c : cases) {
        Overscan changed;
        c.change(changed);
        EXPECT_EQ(changed == Overscan{}, c.equal) << c.name;
    }
}

TEST(OverscanRecord, CopiesCarryEveryField) {
    Overscan source;
    source.enabled = true;
    source.available = false;
    source.gate_shape_id = "film_gate_neat_sharp";
    // Equality ignores range ends such as this and both flags above, so a copy that lost them
    // could still compare equal to its source.
    source.scale.remap_max = 3;
    const Overscan copy = source;
    EXPECT_TRUE(copy.enabled);
    EXPECT_FALSE(copy.available);
    EXPECT_EQ(copy.gate_shape_id, "film_gate_neat_sharp");
    EXPECT_EQ(copy.scale.remap_max, 3.0f);
    Overscan assigned;
    assigned = source;
    EXPECT_TRUE(assigned.enabled);
    Overscan& alias = assigned;
    assigned = alias;
    EXPECT_EQ(assigned.gate_shape_id, "film_gate_neat_sharp");
}

TEST(OverscanRecord, VersionTwoKeysComeLast) {
    const std::string text = test::write_json(cereal::make_nvp("overscan", Overscan{}));
    const auto flip = text.find("\"flip\"");
    const auto lens_zoom = text.find("\"lens_zoom\"");
    const auto offset_x = text.find("\"offset_x\"");
    const auto offset_y = text.find("\"offset_y\"");
    const auto orientation = text.find("\"film_orientation\"");
    // A missing key gives npos, the largest position, so losing flip fails this line. Losing
    // film_orientation would pass the last comparison, but substr then throws.
    EXPECT_LT(flip, lens_zoom);
    EXPECT_LT(lens_zoom, offset_x);
    EXPECT_LT(offset_x, offset_y);
    EXPECT_LT(offset_y, orientation);
    // The rest of the document must be just this value and the closing braces, which proves that
    // no key follows.
    EXPECT_EQ(text.substr(orientation), "\"film_orientation\": 0\n    }\n}");
}

}  // namespace
}  // namespace talvoren::states
