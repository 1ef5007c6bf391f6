/*
 * Checks two viewing aids of the output, false colours and the clipping indication, each switched
 * by a checkbox. The two exclude each other: turning one on turns the other off, and the tests
 * follow this through the parameters, the current State and the rendered State. The feature masks
 * are set in constructors so that they are in place before SetUp. A test with parameters repeats
 * one check for several second masks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/section_fixture.h"

namespace {

using talvoren::State;

constexpr std::uint32_t with_monitor = 0x2805;
constexpr char false_colors[] = "falseColorEnabled";
constexpr char clipping[] = "clippingColorsEnabled";

class MonitorColorsContextTest : public SectionFixture {
  protected:
    MonitorColorsContextTest() {
        described_features = with_monitor;
        features = with_monitor;
    }

    bool on(const char* name) { return int_value(name) != 0; }
};

TEST_F(MonitorColorsContextTest, DescribesTwoCheckboxesInAClosedGroup) {
    const ParamTable rows{
        group("falseColorGroup", Labels(3, "Monitor"), "Monitor Group", false),
        checkbox(false_colors, "falseColorGroup",
                 {"False Color IRE, 16 zones", "Check False Colors", "Check False Colors"}, 0),
        checkbox(clipping, "falseColorGroup", Labels(3, "Clipping Indication"), 0),
    };
    expect_section(effect().params(), rows);
}

// The group opens only in a plug-in whose second mask is the monitor alone.
class MonitorGroupTest : public MonitorColorsContextTest,
                         public ::testing::WithParamInterface<std::pair<std::uint32_t, int>> {
  protected:
    // GoogleTest sets the parameter before it builds the fixture, so GetParam can already be used
    // in the constructor.
    MonitorGroupTest() { second_features = GetParam().first; }
};

TEST_P(MonitorGroupTest, OpensForTheMonitorAlone) {
    EXPECT_EQ(param("falseColorGroup").properties.get_int(kOfxParamPropGroupOpen),
              GetParam().second);
    // Neither checkbox takes the second mask into its default.
    EXPECT_EQ(param(false_colors).properties.get_int(kOfxParamPropDefault), 0);
}

// The mask must equal 0x2000 for the group to open. 0x2800 contains that bit as well but adds
// 0x800, and the group stays closed.
INSTANTIATE_TEST_SUITE_P(SecondMasks, MonitorGroupTest,
                         ::testing::Values(std::pair{0x2000u, 1}, std::pair{0x2800u, 0},
                                           std::pair{0x800u, 0}));

TEST_F(MonitorColorsContextTest, EachCheckboxLandsInItsViewAtRender) {
    const FieldRow false_colors_on[] = {
        {false_colors, std::vector<int>{1}, 1.0,
         [](const State& s) -> double { return s.output.false_colors.enabled; }},
    };
    // Leaves false colours on, so the clipping rows that follow start from the opposite view and
    // have to switch it off.
    expect_fields_at_render(false_colors_on);
    // The clipping view turns the false colours off on its way in.
    const std::span<const FieldRow> clipping_on = section_fields::monitor_clipping();
    expect_fields_at_render(clipping_on);
}

TEST_F(MonitorColorsContextTest, TheCheckboxesTakeTheirCurrentValues) {
    ofxhost::Param& checkbox = param(false_colors);
    checkbox.value.set_key(0.0, std::vector<int>{1});
    checkbox.value.set_key(10.0, std::vector<int>{0});
    // At frame 10 the key says 0, yet the render must report the view as on: the checkbox is not
    // read at the frame's time, unlike a slider with keys.
    EXPECT_TRUE(render(10.0).output.false_colors.enabled);
}

TEST_F(MonitorColorsContextTest, TurningOneViewOnTurnsTheOtherOff) {
    set_bool(clipping, true);
    // The later edit wins, whichever view was on before.
    set_bool(false_colors, true);
    EXPECT_TRUE(on(false_colors));
    EXPECT_FALSE(on(clipping));

    set_bool(clipping, true);
    EXPECT_TRUE(on(clipping));
    EXPECT_FALSE(on(false_colors));

    // Turning one off leaves the other as it is.
    set_bool(false_colors, false);
    EXPECT_TRUE(on(clipping));
}

TEST_F(MonitorColorsContextTest, DisableTurnsBothViewsOff) {
    set_bool(false_colors, true);
    // Written straight into the State, because checking the second box would uncheck the first.
    // Both views are then on in the State, and the button has to clear both.
    current_state().output.clipping_colors.enabled = true;
    press("allDisableButton");
    EXPECT_FALSE(on(false_colors));
    EXPECT_FALSE(on(clipping));
    EXPECT_FALSE(current_state().output.false_colors.enabled);
    EXPECT_FALSE(current_state().output.clipping_colors.enabled);
}

}  // namespace
