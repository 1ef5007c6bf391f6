/*
 * Pins the numbers that place a gate's opening in an output picture. The tests take formats from
 * gates_table() by index and check the centre and size of the opening, then the cover scale that
 * depends on that centre, then the two remaps that end at the cover scale or its inverse. The last
 * test covers the small vector type that holds such coordinates.
 */
#include "assets/gate_geometry.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/gate_catalogue.h"

namespace talvoren {
namespace {

const OverscanBundleDefinition& format(std::size_t index) {
    return gates_table().at(index);
}

TEST(GateGeometry, CentreAndSizeOfTheOpening) {
    const GateGeometry& super35 = format(4).geometry;
    EXPECT_FLOAT_EQ(super35.center().x(), 0.501708984375f);
    EXPECT_FLOAT_EQ(super35.center().y(), 0.5f);
    EXPECT_FLOAT_EQ(super35.size().x(), 2870.0f);
    EXPECT_FLOAT_EQ(super35.size().y(), 2154.0f);
    EXPECT_FLOAT_EQ(format(0).geometry.center().x(), 0.53955078125f);
}

TEST(GateGeometry, CoverScaleAndItsRemaps) {
    const OverscanBundleDefinition& super35 = format(4);
    struct Case {
        std::uint64_t w, h;
        float expected;
    };
    // The cover scale is sqrt(|cx - 0.5|) + 1 times the factor that fills the output. 1920x1080 is
    // wider than the 2870x2154 opening (1.778 against 1.332), so only sqrt(0.001709) + 1 = 1.04134
    // remains; 1080x1920 brings in 1.3324 / 0.5625 = 2.3687 and gives 2.46664.
    for (const Case c : {Case{1920, 1080, 1.04134f}, Case{1080, 1920, 2.46664f}}) {
        EXPECT_NEAR(gate_cover_scale(super35, c.w, c.h, 2870, 2154), c.expected, 1e-4f);
    }
    const float cover = gate_cover_scale(super35, 1920, 1080, 2870, 2154);

    states::RangedValue scale{0.0f, 0.0f, 100.0f, 1.0f, 2.0f};
    EXPECT_EQ(remap_gate_scale(super35, scale, 1920, 1080, 2870, 2154), 1.0f);
    // At 100 the result is the cover scale, not the 2.0 in the initialiser. The aspect remap below
    // runs the other way, from 1 at 100 down to 1 / cover at 0.
    scale.value = 100.0f;
    EXPECT_FLOAT_EQ(remap_gate_scale(super35, scale, 1920, 1080, 2870, 2154), cover);

    states::RangedValue zoom{100.0f, 0.0f, 100.0f, 1.0f, 0.5f};
    EXPECT_EQ(remap_gate_aspect(super35, zoom, 1920, 1080, 2870, 2154), 1.0f);
    zoom.value = 0.0f;
    EXPECT_FLOAT_EQ(remap_gate_aspect(super35, zoom, 1920, 1080, 2870, 2154), 1.0f / cover);
}

TEST(GateGeometry, OpeningCentredOnAnAxisHasNoPenaltyThere) {
    // Standard 16mm: y0 + y1 = 2254 centres the opening vertically; the penalty is that of x.
    const OverscanBundleDefinition& standard16 = format(1);
    const float cx = standard16.geometry.center().x();
    const float expected = std::sqrt(std::fabs(cx - 0.5f)) + 1.0f;
    EXPECT_FLOAT_EQ(gate_cover_scale(standard16, 2870, 2154, 2870, 2154), expected);
}

TEST(MathFloat2, ValueSemanticsAndBraceLists) {
    math::float2 a{3.0f, 4.0f};
    const math::float2 copy = a;
    a.x(7.0f);
    a.y() = 8.0f;
    EXPECT_EQ(copy.x(), 3.0f);
    EXPECT_EQ(copy.y(), 4.0f);
    EXPECT_EQ(a.x(), 7.0f);
    const math::float2 short_list{5.0f};
    EXPECT_EQ(short_list.y(), 0.0f);
    // The inner parentheses keep the commas of the brace list from splitting the macro's
    // arguments.
    EXPECT_THROW((math::float2{1.0f, 2.0f, 3.0f}), std::logic_error);
}

}  // namespace
}  // namespace talvoren
