#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofxhost/host.h"
#include "ofxsupport/ofx_names.h"
#include "tests/contexts/presets_fixture.h"
#include "tests/contexts/section_table.h"

// The gate weave section's preset protocol, with a preset list the test writes.

namespace {

using talvoren::State;
using talvoren::states::GateWeave;
using talvoren::test::shaky_weave;
using talvoren::test::steady_weave;

constexpr char selector[] = "gateWeaveProfileSelector";
constexpr char period[] = "gateWeavePeriod";
constexpr char keep_size[] = "gateWeaveKeepSize";
constexpr char impact[] = "gateWeaveImpact";
constexpr char enabled[] = "gateWeaveEnabled";

// The double sliders the selector drives and the field each lands in (Impact apart).
std::vector<FieldRow> selector_sliders() {
    return slider_rows(section_fields::gate_weave().rows, {impact});
}

State with_weave(const GateWeave& weave) {
    return state_with(&State::gate_weave, weave);
}

using GateWeavePresetsTest =
    talvoren::test::SectionPresetsTest<talvoren::test::gate_weave_presets_plugin_id>;

TEST_F(GateWeavePresetsTest, TheDefaultPresetGivesEveryRowItsDefaultAndHidesTheRows) {
    const auto& p = param(selector).properties;
    EXPECT_EQ(p.get_strings(kOfxParamPropChoiceEnum),
              (std::vector<std::string>{"custom", "steady", "shaky"}));
    EXPECT_EQ(p.get_strings(kOfxParamPropChoiceOption),
              (std::vector<std::string>{"Custom", "Steady", "Shaky"}));
    EXPECT_EQ(p.get_string(kOfxParamPropDefault), "shaky");

    const GateWeave shaky = shaky_weave();
    for (const FieldRow& s : selector_sliders()) {
        EXPECT_FLOAT_EQ(param(s.name).properties.get_double(kOfxParamPropDefault),
                        s.field(with_weave(shaky)))
            << s.name;
        EXPECT_TRUE(is_secret(s.name)) << s.name;
    }
    EXPECT_EQ(param(period).properties.get_int(kOfxParamPropDefault), 9);
    EXPECT_EQ(param(keep_size).properties.get_int(kOfxParamPropDefault), 0);
    // Auto Zoom hides with the sliders under a preset.
    for (const char* row : {period, keep_size}) {
        EXPECT_TRUE(is_secret(row)) << row;
    }
    // Impact takes the preset's default too, but stays visible.
    EXPECT_FLOAT_EQ(param(impact).properties.get_double(kOfxParamPropDefault), shaky.impact.value);
    EXPECT_FALSE(is_secret(impact));
    EXPECT_FALSE(is_secret(enabled));

    edit(selector, std::string("custom"));
    for (const char* row : {period, keep_size, "gateWeaveRotate"}) {
        EXPECT_FALSE(is_secret(row)) << row;
    }
}

TEST_F(GateWeavePresetsTest, UnderCustomEveryParameterLandsInItsField) {
    const CustomRows table = section_fields::gate_weave();
    ASSERT_NO_FATAL_FAILURE(edit_under_custom(*plugin, effect(), table));
    // The frame's transform and `length` are set by no parameter: kept from the State.
    State incoming;
    incoming.gate_weave.length = 64;
    incoming.gate_weave.scale = 0.9f;
    incoming.gate_weave.translate_x = 0.01f;
    incoming.gate_weave.translate_y = -0.02f;
    incoming.gate_weave.angle = 0.003f;
    incoming.gate_weave.available = true;
    const State rendered = render(0.0, incoming);
    expect_fields(table.rows, rendered);
    const GateWeave& w = rendered.gate_weave;
    EXPECT_EQ(w.length, 64);
    EXPECT_EQ(w.scale, 0.9f);
    EXPECT_EQ(w.translate_x, 0.01f);
    EXPECT_EQ(w.translate_y, -0.02f);
    EXPECT_EQ(w.angle, 0.003f);
    EXPECT_TRUE(w.available);
}

TEST_F(GateWeavePresetsTest, ChoosingAPresetSetsTheRowsAndDeletesKeysOnTheSelectorsRowsOnly) {
    edit(selector, std::string("custom"));
    for (const FieldRow& s : selector_sliders()) {
        param(s.name).value.set_key(0.0, std::vector<double>{1.0});
        param(s.name).value.set_key(5.0, std::vector<double>{2.0});
    }
    param(period).value.set_key(0.0, std::vector<int>{1});
    param(period).value.set_key(5.0, std::vector<int>{2});
    param(impact).value.set_key(0.0, std::vector<double>{1.0});
    param(impact).value.set_key(5.0, std::vector<double>{2.0});
    edit(keep_size, std::vector<int>{0});

    edit(selector, std::string("steady"));
    const State steady = with_weave(steady_weave());
    for (const FieldRow& s : selector_sliders()) {
        EXPECT_EQ(param(s.name).value.key_count(), 0u) << s.name;
        EXPECT_FLOAT_EQ(double_value(s.name), s.field(steady)) << s.name;
    }
    EXPECT_EQ(param(period).value.key_count(), 0u);
    EXPECT_EQ(int_value(period), 4);
    EXPECT_EQ(int_value(keep_size), 1);
    EXPECT_EQ(param(impact).value.key_count(), 2u);
}

TEST_F(GateWeavePresetsTest, UnderAPresetTheRecordIsThePresetsButImpactEnabledAndAvailable) {
    edit(impact, std::vector<double>{42.0});
    edit(keep_size, std::vector<int>{1});
    State incoming;
    incoming.gate_weave.available = true;
    GateWeave expected = shaky_weave();
    expected.impact.value = 42.0f;
    expected.enabled = false;
    expected.available = true;
    EXPECT_EQ(render(0.0, incoming).gate_weave, expected);

    edit(enabled, std::vector<int>{1});
    expected.enabled = true;
    EXPECT_EQ(render(0.0, incoming).gate_weave, expected);
}

TEST_F(GateWeavePresetsTest, APresetNoLongerListedKeepsTheRecordTheStateCarries) {
    param(selector).value.set(std::string("gone"), 0.0);
    State incoming;
    incoming.gate_weave.period = 9;
    incoming.gate_weave.rotate.impact.value = 7.0f;
    EXPECT_EQ(render(0.0, incoming).gate_weave, incoming.gate_weave);
}

}  // namespace
