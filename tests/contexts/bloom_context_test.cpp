/*
 * Checks that the bloom parameters, the preset selector and the State's bloom record stay in step
 * through edits, button presses and renders. Under "custom" the sliders supply the record's
 * values; under a preset its stored record does, apart from Amplify, Enabled and Mask Mode, which
 * keep their own parameters. Expectations are built from the installed presets through presets()
 * and preset(), so the tests hold no copy of the preset numbers. Edits go through the host and
 * reach the plug-in as change actions, while values set directly on a parameter skip that step.
 * The last fixture makes an instance over parameters of unexpected types.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ofxsupport/ofx_names.h"
#include "states/profile_repository.h"
#include "tests/contexts/section_fixture.h"

namespace {

using talvoren::State;
using talvoren::states::Bloom;

constexpr char selector[] = "bloomProfileSelector";
constexpr char enabled[] = "bloomCorrectionEnabled";
constexpr char mask_mode[] = "bloomMaskMode";
constexpr char amplify[] = "bloomAmplifyBrightness";

// Every slider and the field of `bloom_options` it drives.
const std::vector<FieldRow> sliders = slider_rows(section_fields::bloom().rows);

talvoren::states::BloomProfileList presets() {
    // value() needs the repository to be found, so a missing one ends the calling test here
    // instead of giving an empty list.
    return talvoren::states::find_profile_repository<Bloom>(-1).value();
}

// A State whose bloom record is the preset's.
State preset(const std::string& id) {
    // An unknown id fails at value(); callers pass ids taken from the list itself.
    return state_with(&State::bloom_options, presets().find(id).value().profile);
}

class BloomContextTest : public SectionFixture {};

TEST_F(BloomContextTest, TheSelectorListsCustomAndEveryPresetAndStartsOnTheDefault) {
    const auto list = presets();
    // "custom" is no preset and has no entry in the repository, so it is put in by hand, first.
    // With three presets the selector must list four options, in repository order.
    std::vector<std::string> values{"custom"};
    std::vector<std::string> labels{"Custom"};
    for (const auto& item : list.profiles) {
        values.push_back(item.id);
        labels.push_back(item.name);
    }
    // Ids and labels are two parallel lists: entry n of one belongs to entry n of the other, so
    // both are compared whole and in order.
    EXPECT_EQ(param(selector).properties.get_strings(kOfxParamPropChoiceEnum), values);
    EXPECT_EQ(param(selector).properties.get_strings(kOfxParamPropChoiceOption), labels);
    EXPECT_EQ(param(selector).properties.get_string(kOfxParamPropDefault), list.default_id);
    EXPECT_EQ(std::get<std::string>(param(selector).value.at(0.0)), list.default_id);

    // The default preset gives every slider its default, and hides all but Amplify.
    const State chosen = preset(list.default_id);
    for (const FieldRow& slider : sliders) {
        EXPECT_EQ(param(slider.name).properties.get_double(kOfxParamPropDefault),
                  slider.field(chosen))
            << slider.name;
        EXPECT_EQ(is_secret(slider.name), slider.name != std::string(amplify)) << slider.name;
    }
}

TEST_F(BloomContextTest, UnderCustomEveryParameterLandsInItsFieldAtRender) {
    const CustomRows table = section_fields::bloom();
    // A fatal failure inside the helper only returns from the helper; this wrapper also stops the
    // test, so the checks below never run on half-made edits.
    ASSERT_NO_FATAL_FAILURE(edit_under_custom(*plugin, effect(), table));
    for (const FieldRow& slider : sliders) {
        EXPECT_FALSE(is_secret(slider.name)) << slider.name;
    }
    const State rendered = render(0.0);
    expect_fields(table.rows, rendered);
    // Fields no parameter sets keep what the State holds.
    EXPECT_EQ(rendered.bloom_options.basic_size, 1080.0f);
    EXPECT_EQ(rendered.bloom_options.edges_mask.edge_radius, 5.0f);
}

TEST_F(BloomContextTest, SlidersAreReadAtTheFrameTime) {
    set_string(selector, "custom");
    ofxhost::Param& falloff = param("bloomFalloff");
    // With keys of 10 at time 0 and 30 at time 10, a render at 5 has to read 10 + (30 - 10) * 5 /
    // 10 = 20, and one at 10 reads the second key itself.
    falloff.value.set_key(0.0, std::vector<double>{10.0});
    falloff.value.set_key(10.0, std::vector<double>{30.0});
    EXPECT_EQ(render(5.0).bloom_options.falloff.value, 20.0f);
    EXPECT_EQ(render(10.0).bloom_options.falloff.value, 30.0f);
}

TEST_F(BloomContextTest, ChoosingAPresetSetsItsValuesAndHidesTheSliders) {
    // Index 1 needs at least two presets; at() throws if there are fewer.
    const std::string id = presets().profiles.at(1).id;
    // Starting from "custom" has the sliders visible, so the preset chosen below has something to
    // hide.
    set_string(selector, "custom");
    // Keys on one hidden slider and on Amplify: only the first loses them.
    param("bloomFalloff").value.set_key(0.0, std::vector<double>{1.0});
    param("bloomFalloff").value.set_key(5.0, std::vector<double>{2.0});
    param(amplify).value.set_key(0.0, std::vector<double>{1.0});
    param(amplify).value.set_key(5.0, std::vector<double>{2.0});
    // Set before the preset is chosen, to show below that the choice leaves Mask Mode alone.
    set_bool(mask_mode, true);

    set_string(selector, id);
    const State chosen = preset(id);
    for (const FieldRow& slider : sliders) {
        // Values are checked for Amplify too: the preset sets its number even though the slider
        // stays visible and keeps its keys.
        EXPECT_EQ(double_value(slider.name), slider.field(chosen)) << slider.name;
        EXPECT_EQ(is_secret(slider.name), slider.name != std::string(amplify)) << slider.name;
    }
    // A key left on a hidden slider would go on animating a value the user can't see, whereas the
    // visible Amplify may stay animated.
    EXPECT_EQ(param("bloomFalloff").value.key_count(), 0u);
    EXPECT_EQ(param(amplify).value.key_count(), 2u);

    // The preset's record, with Amplify from its slider, Enabled and Mask Mode from theirs.
    set_double(amplify, 42.0, 5.0);
    // Rendered at time 5, where Amplify was just set to 42.
    State rendered = render(5.0);
    // The comparison covers the whole record, so fields without a slider must come from the preset
    // as well.
    Bloom expected = chosen.bloom_options;
    expected.bloom.brightness_amplify.value = 42.0f;
    expected.enabled = true;
    expected.mask_view.mode = true;
    // Copied from the result, which takes this one field out of the comparison.
    expected.available = rendered.bloom_options.available;
    EXPECT_EQ(rendered.bloom_options, expected);

    // The preset's own values reach the plug-in as its own edits once the choice is handled.
    const Change falloff_edit{"bloomFalloff", kOfxChangePluginEdited};
    // Only presence is checked, not position, since the choice of a preset changes other sliders
    // too.
    EXPECT_NE(std::find(changes.begin(), changes.end(), falloff_edit), changes.end());
}

TEST_F(BloomContextTest, BackToCustomShowsTheSlidersAndReadsThemAsThePresetLeftThem) {
    // Index 2 needs at least three presets.
    const std::string id = presets().profiles.at(2).id;
    set_string(selector, id);
    set_string(selector, "custom");
    const State chosen = preset(id);
    // The selector is back on "custom", so these values now come from the sliders. They match the
    // preset because choosing it had written its numbers into them.
    const State rendered = render(0.0);
    for (const FieldRow& slider : sliders) {
        EXPECT_FALSE(is_secret(slider.name)) << slider.name;
        EXPECT_EQ(slider.field(rendered), slider.field(chosen)) << slider.name;
    }
    // Shows that the slider is live again: the render follows the edit and no longer the preset's
    // number.
    set_double("bloomImpact", 3.0);
    EXPECT_EQ(render(0.0).bloom_options.impact.value, 3.0f);
}

TEST_F(BloomContextTest, EnabledDrivesTheRecordAndTheMaskModesEnabledState) {
    EXPECT_EQ(param(mask_mode).properties.get_int(kOfxParamPropEnabled), 1);
    set_bool(enabled, false);
    // The edit must reach the stored State at once, without waiting for a render; the render is
    // checked separately below.
    EXPECT_FALSE(current_state().bloom_options.enabled);
    EXPECT_EQ(param(mask_mode).properties.get_int(kOfxParamPropEnabled), 0);
    EXPECT_FALSE(render(0.0).bloom_options.enabled);
    set_bool(enabled, true);
    EXPECT_TRUE(current_state().bloom_options.enabled);
    EXPECT_EQ(param(mask_mode).properties.get_int(kOfxParamPropEnabled), 1);
}

TEST_F(BloomContextTest, DisableAllToolsSwitchesEverySectionOff) {
    // Input is switched on first and confirmed by a render, as otherwise finding it off after the
    // button would prove nothing.
    set_bool("inputEnabled", true);
    ASSERT_TRUE(render(0.0).input.ca_reduction.enabled);
    // Drops the record of the edit above, because the list below is compared whole.
    changes.clear();

    press("allDisableButton");
    EXPECT_FALSE(std::get<std::vector<int>>(param(enabled).value.at(0.0)).front());
    EXPECT_FALSE(std::get<std::vector<int>>(param("inputEnabled").value.at(0.0)).front());
    EXPECT_FALSE(current_state().bloom_options.enabled);
    EXPECT_FALSE(current_state().input.ca_reduction.enabled);
    // A render takes its values from the parameters again, so it would bring a section back if
    // only the State had been changed.
    State rendered = render(0.0);
    EXPECT_FALSE(rendered.bloom_options.enabled);
    EXPECT_FALSE(rendered.input.ca_reduction.enabled);

    // The plug-in's own edit of Enabled still greys out the mask view.
    const std::vector<Change> expected{
        {"allDisableButton", kOfxChangeUserEdited},
        {"inputEnabled", kOfxChangePluginEdited},
        {enabled, kOfxChangePluginEdited},
    };
    // Order and count both matter: the button comes first, then input, then bloom, with no further
    // change. Mask Mode is missing because only its Enabled property changes, not its value.
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(param(mask_mode).properties.get_int(kOfxParamPropEnabled), 0);
}

TEST_F(BloomContextTest, APresetNoLongerInstalledKeepsTheRecordTheStateCarries) {
    // As a project saved with a preset that has since gone would restore it.
    param(selector).value.set(std::string("no_such_preset"), 0.0);
    // A value written straight into the State, with no slider edit behind it, so a render can get
    // 7 only from the record.
    current_state().bloom_options.falloff.value = 7.0f;
    set_bool(mask_mode, true);
    // Taken after the Mask Mode edit, so it holds whatever that edit did to the State. The two
    // checkboxes are then set by hand, as they still apply under an unknown preset.
    Bloom expected = current_state().bloom_options;
    expected.enabled = true;
    expected.mask_view.mode = true;
    EXPECT_EQ(render(0.0).bloom_options, expected);
    EXPECT_TRUE(is_secret("bloomFalloff"));

    // The host offers no way to choose it again.
    EXPECT_EQ(ofxhost::user_edit(*plugin, effect(), selector, std::string("no_such_preset")),
              kOfxStatErrValue);
}

// Described without any section, then given a few bloom parameters, two of them of another type
// than the bloom's, before the instance with the bloom is made.
class MistypedBloomTest : public ContextsFixture {
  protected:
    // Only the describing mask is cleared. The instance mask keeps its default, so the bloom is
    // still made and has to cope with the parameters it finds.
    MistypedBloomTest() { described_features = 0; }

    void define_host_params() override {
        for (const auto& [type, name] : {std::pair{kOfxParamTypeInteger, "bloomFalloff"},
                                         std::pair{kOfxParamTypeDouble, "bloomCorrectionEnabled"},
                                         std::pair{kOfxParamTypeDouble, "bloomImpact"}}) {
            bundle.define_param(kOfxImageEffectContextFilter, type, name);
        }
    }
};

TEST_F(MistypedBloomTest, AParameterOfAnotherTypeCountsAsAbsent) {
    // Stored directly as an integer, the type this parameter was defined with; set_double would
    // send a double.
    param("bloomFalloff").value.set(std::vector<int>{7}, 0.0);
    set_double("bloomImpact", 12.0);
    set_double("bloomCorrectionEnabled", 1.0);
    State rendered = render(0.0);
    // The falloff stays at 30 and ignores the 7, while Impact, whose type fits, gives its 12.
    // Enabled ends up false even though its double holds 1.
    EXPECT_EQ(rendered.bloom_options.falloff.value, 30.0f);
    EXPECT_EQ(rendered.bloom_options.impact.value, 12.0f);
    EXPECT_FALSE(rendered.bloom_options.enabled);
}

}  // namespace
