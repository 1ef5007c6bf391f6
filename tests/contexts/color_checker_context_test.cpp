/*
 * Checks the colour checker section: its described group, the chart choice and the Enabled
 * checkbox, and how a render turns them into the State's record. The chart is read at the frame
 * time and Enabled at its current value. An index outside the list leaves the chart already in the
 * State.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/section_fixture.h"

namespace {

using talvoren::State;

constexpr std::uint32_t with_checker = 0x80000805;
constexpr char group_id[] = "cc_Group";
constexpr char selector[] = "cc_Selector";
constexpr char enabled[] = "cc_Enabled";

class ColorCheckerContextTest : public SectionFixture {
  protected:
    // Both masks are set before SetUp uses them, so the section is described and also made for the
    // instance.
    ColorCheckerContextTest() {
        described_features = with_checker;
        features = with_checker;
    }
};

TEST_F(ColorCheckerContextTest, DescribesTheChartChoiceAndEnabledInAnOpenGroup) {
    const ParamTable rows{
        group(group_id, Labels(3, "Color Checker Generator"), "Color Checker Group", true),
        choice(selector, group_id, "CC Type", "CC Type",
               {"SG140, R0 (Orvik Lab)", "SG96, R0 (Orvik Lab)", "CC24 Passport"}, 0)
            .with({{kOfxParamPropAnimates, 0}, {kOfxParamPropEvaluateOnChange, 1}}),
        checkbox(enabled, group_id, Labels(3, "Enabled"), 0),
    };
    expect_section(effect().params(), rows);
}

TEST_F(ColorCheckerContextTest, EveryParameterLandsInItsFieldAtRender) {
    const std::span<const FieldRow> rows = section_fields::color_checker();
    expect_fields_at_render(rows);
}

TEST_F(ColorCheckerContextTest, TheChartIsReadAtTheFrameTimeAndEnabledCurrently) {
    param(selector).value.set_key(0.0, std::vector<int>{0});
    param(selector).value.set_key(10.0, std::vector<int>{1});
    // Enabled has a key of 0 at time 10, where the render takes place, and must still come out
    // true. The chart must follow its own key there and give 1.
    param(enabled).value.set_key(0.0, std::vector<int>{1});
    param(enabled).value.set_key(10.0, std::vector<int>{0});
    const talvoren::states::ColorChecker checker = render(10.0).color_checker;
    EXPECT_EQ(checker.chart, 1);
    EXPECT_TRUE(checker.enabled);
}

TEST_F(ColorCheckerContextTest, AnIndexWithoutAChartKeepsTheStatesChart) {
    // Chart 1 is neither the default nor an end of the list, so falling back to 0 or clamping to 2
    // would be noticed.
    previous_state().color_checker.chart = 1;
    // The list has the indices 0 to 2, so 3 is the first one past its end and -1 lies just below
    // its start.
    for (const int index : {3, -1}) {
        param(selector).value.set(std::vector<int>{index}, 0.0);
        EXPECT_EQ(render(0.0).color_checker.chart, 1) << index;
    }
}

}  // namespace
