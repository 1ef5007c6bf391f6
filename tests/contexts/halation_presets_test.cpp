/*
 * Checks how a preset selector, its sliders and the rendered halation record work together, using
 * plug-ins that carry a small preset list. An edit of the selector writes the sliders and hides or
 * shows them. A render then takes the record from the preset, or under "custom" from the sliders,
 * and fills what no parameter sets from the incoming State. The tests walk one table that pairs
 * each slider with the State field it belongs to, so the same rows serve for defaults, preset
 * values and visibility.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofxhost/host.h"
#include "ofxsupport/ofx_names.h"
#include "tests/contexts/presets_fixture.h"
#include "tests/contexts/section_table.h"

// The halation section's preset protocol, with a preset list the test writes.

namespace {

using talvoren::State;
using talvoren::states::Halation;
using talvoren::test::soft_halation;
using talvoren::test::strong_halation;

constexpr char selector[] = "halationProfileSelector";
constexpr char amplify[] = "halationPower";
constexpr char mask_mode[] = "halationMaskMode";
constexpr char enabled[] = "halationEnabled";

// The exposure threshold, which this plug-in defines beside the section's own describe.
const FieldRow threshold{
    "halationExposureThreshold", std::vector<double>{20.0}, 20.0,
    [](const State& s) -> double { return s.halation_options.exposure.threshold.value; }};

// The ten sliders and the field each lands in; all but Amplify follow the selector.
std::vector<FieldRow> slider_fields() {
    // The section's table lacks the threshold, so it is put in front here. Tests that use the
    // table directly have to handle the threshold on their own.
    std::vector<FieldRow> sliders = slider_rows(section_fields::halation().rows);
    sliders.insert(sliders.begin(), threshold);
    return sliders;
}

// Amplify also receives a preset's value when one is chosen, but it stays visible, keeps its keys
// and is still read from its slider at render.
bool follows_selector(const FieldRow& s) {
    return s.name != amplify;
}

// The table's getters take a whole State, so a bare halation record has to be wrapped before they
// can read it.
State with_halation(const Halation& halation) {
    return state_with(&State::halation_options, halation);
}

using HalationPresetsTest =
    talvoren::test::SectionPresetsTest<talvoren::test::halation_presets_plugin_id>;

class WithoutDefringeTest : public HalationPresetsTest {
  protected:
    // Runs after the base's constructor and before SetUp, so this id replaces whichever the base
    // chose.
    WithoutDefringeTest() { plugin_id = talvoren::test::halation_presets_without_defringe_id; }
};

TEST_F(HalationPresetsTest, TheDefaultPresetGivesEverySliderItsDefaultAndHidesThem) {
    const auto& p = param(selector).properties;
    // The preset without an id is left out.
    EXPECT_EQ(p.get_strings(kOfxParamPropChoiceEnum),
              (std::vector<std::string>{"custom", "soft", "strong"}));
    // Ids and labels run in parallel: the entry at one place in both lists is the same preset.
    EXPECT_EQ(p.get_strings(kOfxParamPropChoiceOption),
              (std::vector<std::string>{"Custom", "Soft", "Strong"}));
    // The default is the last entry, so a selector that simply started on its first entry would
    // fail here.
    EXPECT_EQ(p.get_string(kOfxParamPropDefault), "strong");
    EXPECT_EQ(std::get<std::string>(param(selector).value.at(0.0)), "strong");

    const State strong = with_halation(strong_halation());
    for (const FieldRow& s : slider_fields()) {
        EXPECT_EQ(param(s.name).properties.get_double(kOfxParamPropDefault), s.field(strong))
            << s.name;
        EXPECT_EQ(is_secret(s.name), follows_selector(s)) << s.name;
    }
}

TEST_F(HalationPresetsTest, ChoosingAPresetSetsTheTenSlidersAndClearsKeysOnlyOnTheFollowing) {
    edit(selector, std::string("custom"));
    for (const char* name : {"halationExposureThreshold", "halationHue", amplify}) {
        // Two following sliders and Amplify get two keys each, placed directly on the value and
        // not through an edit. After the preset is chosen the counts are 0, 0 and 2.
        param(name).value.set_key(0.0, std::vector<double>{1.0});
        param(name).value.set_key(5.0, std::vector<double>{2.0});
    }
    edit(selector, std::string("soft"));
    const State soft = with_halation(soft_halation());
    for (const FieldRow& s : slider_fields()) {
        EXPECT_EQ(double_value(s.name), s.field(soft)) << s.name;
        EXPECT_EQ(is_secret(s.name), follows_selector(s)) << s.name;
    }
    EXPECT_EQ(param("halationExposureThreshold").value.key_count(), 0u);
    EXPECT_EQ(param("halationHue").value.key_count(), 0u);
    EXPECT_EQ(param(amplify).value.key_count(), 2u);

    edit(selector, std::string("custom"));
    for (const FieldRow& s : slider_fields()) {
        EXPECT_FALSE(is_secret(s.name)) << s.name;
    }
}

TEST_F(HalationPresetsTest, UnderAPresetTheRecordIsThePresetsButAmplifyTheChecksAndAvailable) {
    edit(selector, std::string("soft"));
    edit(amplify, std::vector<double>{77.0});
    edit(enabled, std::vector<int>{1});
    edit(mask_mode, std::vector<int>{1});
    State incoming;
    // Set to false in the State to show that this flag comes from there, whatever the preset's
    // record holds.
    incoming.halation_options.available = false;
    const State rendered = render(0.0, incoming);

    // Starts from the preset and replaces four fields: Amplify and the two checkboxes from their
    // parameters, and the available flag from the State.
    Halation expected = soft_halation();
    expected.power.value = 77.0f;
    expected.enabled = true;
    expected.mask_view.mode = true;
    expected.available = false;
    EXPECT_EQ(rendered.halation_options, expected);

    // The preset's own mask view is not taken: the checkbox decides.
    edit(selector, std::string("strong"));
    edit(mask_mode, std::vector<int>{0});
    EXPECT_FALSE(render(0.0).halation_options.mask_view.mode);
    EXPECT_EQ(render(0.0).halation_options.basic_size, 2160.0f);
}

TEST_F(HalationPresetsTest, UnderCustomEveryParameterLandsInItsField) {
    const CustomRows table = section_fields::halation();
    ASSERT_NO_FATAL_FAILURE(edit_under_custom(*plugin, effect(), table));
    ASSERT_NO_FATAL_FAILURE(edit(threshold.name, threshold.value));
    State incoming;
    incoming.halation_options.basic_size = 540.0f;
    incoming.halation_options.mask_view.level = 0.25f;
    const State rendered = render(0.0, incoming);
    expect_fields(table.rows, rendered);
    // A span over the single threshold row, so it is checked in the same way as the table.
    expect_fields({&threshold, 1}, rendered);
    // Set by no parameter: kept from the State.
    EXPECT_EQ(rendered.halation_options.basic_size, 540.0f);
    EXPECT_EQ(rendered.halation_options.mask_view.level, 0.25f);
}

TEST_F(HalationPresetsTest, SlidersAreReadAtTheFrameTime) {
    // Needed because under a preset the hue would come from the preset and the keys below would
    // not count.
    edit(selector, std::string("custom"));
    ofxhost::Param& hue = param("halationHue");
    hue.value.set_key(0.0, std::vector<double>{10.0});
    hue.value.set_key(10.0, std::vector<double>{30.0});
    // Halfway between the keys at 0 and 10: 10 + (30 - 10) * 5 / 10 = 20.
    EXPECT_EQ(render(5.0).halation_options.hue.value, 20.0f);
}

TEST_F(WithoutDefringeTest, BlueCompIsHiddenAndItsFieldKeepsTheStatesValue) {
    edit(selector, std::string("custom"));
    EXPECT_TRUE(is_secret("halationDefringe"));
    EXPECT_EQ(param("halationDefringe").properties.get_double(kOfxParamPropDefault), 0.0);
    // Three values are in play: the default 0, this edit's 60 and the State's 33. The render must
    // return 33, so the hidden slider is not read even under "custom".
    edit("halationDefringe", std::vector<double>{60.0});
    State incoming;
    incoming.halation_options.blue_compensation.value = 33.0f;
    EXPECT_EQ(render(0.0, incoming).halation_options.blue_compensation.value, 33.0f);
}

}  // namespace
