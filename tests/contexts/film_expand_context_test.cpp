/*
 * Checks the expand section as described, then as it behaves at render, where rows and the
 * previous State combine into the new one. The group's id depends on whether the blur section is
 * present, so expand_rows takes it as an argument and serves both fixtures.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/section_fixture.h"

namespace {

using talvoren::State;

constexpr std::uint32_t with_expand = 0x815;
constexpr char enabled[] = "expandEnabled";
constexpr char color_mode[] = "colorMode";

// The four numbers that end a slider row are default, lowest, highest and step: the white point
// starts at 100 within 30 to 120.
ParamTable expand_rows(const std::string& group_id) {
    return {
        group(group_id, Labels(3, "Expand"), "Expand", true),
        slider("blackPoint", group_id, "Black Point", "Apply black point correction", 0, -20, 30,
               1),
        slider("whitePoint", group_id, "White Point", "Apply white point correction", 100, 30, 120,
               1),
        choice(color_mode, group_id, "Color Mode", "Choose Expanding Color Mode",
               {"Normal", "Luma"}, 0)
            .with({{kOfxParamPropAnimates, 0}}),
        checkbox(enabled, group_id, Labels(3, "Enabled"), 1),
    };
}

class FilmExpandContextTest : public SectionFixture {
  protected:
    // Runs after the base constructor, so it replaces the base's masks; the section is both
    // described and switched on.
    FilmExpandContextTest() {
        described_features = with_expand;
        features = with_expand;
    }
};

TEST_F(FilmExpandContextTest, DescribesItsGroupUnderTheBlursId) {
    expect_section(effect().params(), expand_rows("blurGroup"));
}

// With the blur section as well, one of the two groups needs another id.
class FilmExpandBesideBlurTest : public FilmExpandContextTest {
  protected:
    FilmExpandBesideBlurTest() {
        described_features = with_expand | 0x40000000;
        features = described_features;
    }
};

TEST_F(FilmExpandBesideBlurTest, TakesItsOwnGroupAndLeavesBlurGroupToTheBlur) {
    expect_section(effect().params(), expand_rows("expandGroup"));
    EXPECT_EQ(param("blurGroup").properties.get_string(kOfxPropLabel), "Blur");
    EXPECT_EQ(param("blurRRadius").properties.get_string(kOfxParamPropParent), "blurGroup");
}

TEST_F(FilmExpandContextTest, EveryParameterLandsInItsFieldAtRender) {
    // A value other than 1, so the last check can tell an overwritten impact from one that was
    // kept.
    previous_state().expand.value.impact = 0.25f;
    const std::span<const FieldRow> rows = section_fields::film_expand();
    expect_fields_at_render(rows);
    // Whatever the State held, the expansion applies in full.
    EXPECT_EQ(render(0.0).expand.value.impact, 1.0f);
}

TEST_F(FilmExpandContextTest, EnabledIsReadAtTheFrameTime) {
    ofxhost::Param& checkbox = param(enabled);
    checkbox.value.set_key(0.0, std::vector<int>{1});
    checkbox.value.set_key(10.0, std::vector<int>{0});
    // The later frame comes first, so the second render also shows that the off state isn't
    // carried over.
    EXPECT_FALSE(render(10.0).expand.enabled);
    EXPECT_TRUE(render(0.0).expand.enabled);
}

TEST_F(FilmExpandContextTest, AModeIndexWithoutAnOptionKeepsTheStatesMode) {
    // Options exist for 0 and 1 only. Mode 1 isn't the row's default, so falling back to the
    // default for index 2 or -1 would fail.
    previous_state().expand.value.mode = 1;
    for (const int index : {2, -1}) {
        param(color_mode).value.set(std::vector<int>{index}, 0.0);
        EXPECT_EQ(render(0.0).expand.value.mode, 1) << index;
    }
}

TEST_F(FilmExpandContextTest, DisableSwitchesTheSectionOff) {
    press("allDisableButton");
    // The button must change both the row and the stored State.
    EXPECT_EQ(int_value(enabled), 0);
    EXPECT_FALSE(current_state().expand.enabled);
}

}  // namespace
