/*
 * Runs the built bundle from BUNDLE_DIR, so its selector and button handling are tested through
 * the host's interface alone. SetUp opens and describes the bundle and makes an instance; the
 * tests then edit parameters and read back their values and properties. The plug-in's State can't
 * be reached this way, so the results are compared with the preset repository linked into the
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "ofxhost/param_edits.h"
#include "ofxsupport/ofx_names.h"
#include "states/profile_repository.h"
#include "tests/contexts/filter_plugin_fixture.h"

// An instance of the built bundle in our host, edited as a user would.

namespace {

using talvoren::states::Bloom;

constexpr char selector[] = "bloomProfileSelector";
constexpr char amplify[] = "bloomAmplifyBrightness";

// Pairs a parameter name with a reader for its field. The lambdas in the table capture nothing,
// which lets them convert to plain function pointers.
struct SliderField {
    const char* name;
    float (*field)(const Bloom&);
};

const std::vector<SliderField> slider_fields{
    {"bloomHighlightsThreshold", [](const Bloom& b) { return b.bloom.thresholds.upper_value; }},
    {"bloomFalloff", [](const Bloom& b) { return b.falloff.value; }},
    {"bloomDetails", [](const Bloom& b) { return b.edges_mask.details_radius.value; }},
    {"bloomDiffusionDepth", [](const Bloom& b) { return b.bloom.diffusion_amount.value; }},
    {amplify, [](const Bloom& b) { return b.bloom.brightness_amplify.value; }},
    {"bloomLightsMaskLevel", [](const Bloom& b) { return b.lights_mask_level.value; }},
    {"bloomSaturation", [](const Bloom& b) { return b.saturation.value; }},
    {"bloomImpact", [](const Bloom& b) { return b.impact.value; }},
};

class BundleInstanceTest : public FilterPluginFixture {
  protected:
    void SetUp() override {
        // Each step needs the one before it, so a fatal failure in describing stops SetUp before
        // an instance is made.
        ASSERT_NO_FATAL_FAILURE(describe(host.open(BUNDLE_DIR), bloom_plugin_id));
        ASSERT_NO_FATAL_FAILURE(create_instance());
    }

    // Returns the host's status for the test to assert, so a refused edit shows up at the line
    // that made it.
    OfxStatus edit(const std::string& name, ofxhost::ParamData value) {
        return ofxhost::user_edit(*plugin, effect(), name, std::move(value));
    }
    // Reads the first component at time 0. std::get throws if the parameter doesn't hold doubles,
    // so a wrong type can't pass as a number.
    double number(const std::string& name) {
        return std::get<std::vector<double>>(param(name).value.at(0.0)).front();
    }
    int flag(const std::string& name) {
        return std::get<std::vector<int>>(param(name).value.at(0.0)).front();
    }
};

TEST_F(BundleInstanceTest, ChoosingAPresetSetsItsValuesAndHidesAllButAmplify) {
    const auto list = talvoren::states::find_profile_repository<Bloom>(-1).value();
    EXPECT_EQ(std::get<std::string>(param(selector).value.at(0.0)), list.default_id);
    // One more than the number of presets, for "custom".
    EXPECT_EQ(param(selector).properties.get_dimension(kOfxParamPropChoiceEnum),
              static_cast<int>(list.profiles.size()) + 1);

    // A reference into list, which therefore has to stay alive until the end of the test.
    const auto& chosen = list.profiles.back();
    ASSERT_EQ(edit(selector, chosen.id), kOfxStatOK);
    for (const SliderField& slider : slider_fields) {
        EXPECT_EQ(number(slider.name), slider.field(chosen.profile)) << slider.name;
        // Wrapping amplify in std::string makes this compare the text; two const char pointers
        // would compare addresses.
        EXPECT_EQ(is_secret(slider.name), slider.name != std::string(amplify)) << slider.name;
    }

    ASSERT_EQ(edit(selector, std::string("custom")), kOfxStatOK);
    for (const SliderField& slider : slider_fields) {
        EXPECT_FALSE(is_secret(slider.name)) << slider.name;
        // Going back to "custom" shows the sliders but must not restore their earlier numbers:
        // they still hold the preset's.
        EXPECT_EQ(number(slider.name), slider.field(chosen.profile)) << slider.name;
    }
}

TEST_F(BundleInstanceTest, DisableAllToolsClearsEveryEnabledCheckbox) {
    ASSERT_EQ(edit("inputEnabled", std::vector<int>{1}), kOfxStatOK);
    // Confirms that the bloom is on before the button is pressed, so the 0 below is the button's
    // doing.
    ASSERT_EQ(flag("bloomCorrectionEnabled"), 1);
    ASSERT_EQ(ofxhost::user_press(*plugin, effect(), "allDisableButton"), kOfxStatOK);
    EXPECT_EQ(flag("inputEnabled"), 0);
    EXPECT_EQ(flag("bloomCorrectionEnabled"), 0);
    // The change the button makes must have the same effect on Mask Mode as unticking Enabled by
    // hand.
    EXPECT_EQ(param("bloomMaskMode").properties.get_int(kOfxParamPropEnabled), 0);
}

}  // namespace
