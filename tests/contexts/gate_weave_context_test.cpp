#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/contexts_fixture.h"

// The gate weave section in the plug-in itself (the test bundle with bit 0x8000), which finds no
// gate weave presets in the bundle: its describe, Enabled and a render. The preset protocol is
// tested with a list of the test's own in gate_weave_presets_test.cpp.

namespace {

using talvoren::State;
using Strings = std::vector<std::string>;

constexpr std::uint32_t with_gate_weave = 0x8000;

constexpr char group[] = "gateWeave";
constexpr char selector[] = "gateWeaveProfileSelector";
constexpr char period[] = "gateWeavePeriod";
constexpr char keep_size[] = "gateWeaveKeepSize";
constexpr char enabled[] = "gateWeaveEnabled";

class GateWeaveContextTest : public ContextsFixture {
  protected:
    GateWeaveContextTest() {
        described_features = with_gate_weave;
        features = with_gate_weave;
    }

    const ofxhost::PropertySet& props(const std::string& name) { return param(name).properties; }
};

TEST_F(GateWeaveContextTest, TheSectionIsDescribedAsItsTableSays) {
    EXPECT_EQ(labels(group), Strings(3, "Gate Weave"));
    EXPECT_EQ(props(group).get_string(kOfxParamPropHint), "Gate Weave");

    EXPECT_EQ(labels(selector), Strings(3, "Profile"));
    EXPECT_EQ(props(selector).get_string(kOfxParamPropHint), "Choose Gate Weave profile");
    EXPECT_EQ(props(selector).get_int(kOfxParamPropAnimates), 0);
    EXPECT_EQ(props(selector).get_string(kOfxParamPropParent), group);

    expect_int_slider(props(period),
                      {period, group, "Period", "Gate Weave Duration In Frames", 3, 1, 120});

    const SliderRow sliders[] = {
        {"gateWeaveOffset_x", group, "Translation X", "Horizontal translation Gate Weave Impact",
         10, 0, 100},
        {"gateWeaveOffset_y", group, "Translation Y", "Vertical translation Gate Weave Impact", 10,
         0, 100},
        {"gateWeaveRotate", group, "Rotation", "Rotation Gate Weave Impact", 5, 0, 100},
        {"gateWeaveImpact", group, "Impact", "Total Impact Gate Weave", 100, 0, 100},
    };
    for (const SliderRow& s : sliders) {
        expect_slider(props(s.name), s);
    }

    const ofxhost::PropertySet& zoom = props(keep_size);
    EXPECT_EQ(labels(keep_size),
              (Strings{"Auto Zoom", "Zoom and Keep Source Size", "Zoom and Keep Source Size"}));
    EXPECT_EQ(zoom.get_int(kOfxParamPropDefault), 1);
    EXPECT_EQ(zoom.get_int(kOfxParamPropAnimates), 0);
    EXPECT_EQ(zoom.get_int(kOfxParamPropEvaluateOnChange), 1);
    EXPECT_EQ(zoom.get_string(kOfxParamPropParent), group);

    // Off: neither the second mask (0x800) nor the record turns it on.
    expect_checkbox(props(enabled), {enabled, group, "Enabled", 0, 0});
}

TEST_F(GateWeaveContextTest, TheParametersFollowThePageOrder) {
    const Strings order{selector,
                        period,
                        "gateWeaveOffset_x",
                        "gateWeaveOffset_y",
                        "gateWeaveRotate",
                        "gateWeaveImpact",
                        keep_size,
                        enabled};
    EXPECT_EQ(page_children_starting("gateWeave"), order);
}

// Without presets the selector offers nothing, and a render keeps the record as the State
// carries it, still applying Enabled; the available flag stays the State's.
TEST_F(GateWeaveContextTest, WithoutPresetsTheRecordIsKeptAndEnabledStillApplies) {
    EXPECT_TRUE(props(selector).get_strings(kOfxParamPropChoiceEnum).empty());
    current_state().gate_weave.rotate.impact.value = 33.0f;
    current_state().gate_weave.auto_zoom = false;
    ASSERT_NO_FATAL_FAILURE(set_double("gateWeaveRotate", 60.0));
    ASSERT_NO_FATAL_FAILURE(set_bool(keep_size, true));
    ASSERT_NO_FATAL_FAILURE(set_bool(enabled, true));
    const bool available = current_state().gate_weave.available;
    State rendered = render(0.0);
    EXPECT_EQ(rendered.gate_weave.rotate.impact.value, 33.0f);
    EXPECT_FALSE(rendered.gate_weave.auto_zoom);
    EXPECT_TRUE(rendered.gate_weave.enabled);
    EXPECT_EQ(rendered.gate_weave.available, available);
    ASSERT_NO_FATAL_FAILURE(set_bool(enabled, false));
    EXPECT_FALSE(render(0.0).gate_weave.enabled);
}

TEST_F(GateWeaveContextTest, DisableAllToolsSwitchesTheWeaveOff) {
    ASSERT_NO_FATAL_FAILURE(set_bool(enabled, true));
    ASSERT_NO_FATAL_FAILURE(press("allDisableButton"));
    EXPECT_FALSE(std::get<std::vector<int>>(param(enabled).value.at(0.0)).front());
    EXPECT_FALSE(current_state().gate_weave.enabled);
    EXPECT_FALSE(render(0.0).gate_weave.enabled);
}

}  // namespace
