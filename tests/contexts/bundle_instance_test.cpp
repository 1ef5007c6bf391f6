#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ofxhost/host.h"
#include "ofxhost/param_edits.h"
#include "ofxhost/plugin.h"
#include "ofxsupport/ofx_names.h"
#include "states/profile_repository.h"

// An instance of the built bundle in our host, edited as a user would.

namespace {

using talvoren::states::Bloom;

constexpr char selector[] = "bloomProfileSelector";
constexpr char amplify[] = "bloomAmplifyBrightness";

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

class BundleInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plugin = &host.open(BUNDLE_DIR).plugin("com.talvoren.bloom.v7");
        ASSERT_EQ(plugin->load(), kOfxStatOK);
        ASSERT_EQ(plugin->describe(), kOfxStatOK);
        ASSERT_EQ(plugin->describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
        ofxhost::CreatedInstance made = plugin->create_instance(kOfxImageEffectContextFilter);
        ASSERT_EQ(made.status, kOfxStatOK);
        created = std::move(made.instance);
    }

    ofxhost::Param& param(const std::string& name) {
        ofxhost::Param* found = created->effect().params().find(name);
        if (!found) {
            throw std::runtime_error("no parameter " + name);
        }
        return *found;
    }
    OfxStatus edit(const std::string& name, ofxhost::ParamData value) {
        return ofxhost::user_edit(*plugin, created->effect(), name, std::move(value));
    }
    bool is_secret(const std::string& name) {
        return param(name).properties.get_int(kOfxParamPropSecret) != 0;
    }
    double number(const std::string& name) {
        return std::get<std::vector<double>>(param(name).value.at(0.0)).front();
    }
    int flag(const std::string& name) {
        return std::get<std::vector<int>>(param(name).value.at(0.0)).front();
    }

    ofxhost::Host host;
    ofxhost::Plugin* plugin = nullptr;
    std::unique_ptr<ofxhost::Instance> created;
};

TEST_F(BundleInstanceTest, ChoosingAPresetSetsItsValuesAndHidesAllButAmplify) {
    const auto list = talvoren::states::find_profile_repository<Bloom>(-1).value();
    EXPECT_EQ(std::get<std::string>(param(selector).value.at(0.0)), list.default_id);
    EXPECT_EQ(param(selector).properties.get_dimension(kOfxParamPropChoiceEnum),
              static_cast<int>(list.profiles.size()) + 1);

    const auto& chosen = list.profiles.back();
    ASSERT_EQ(edit(selector, chosen.id), kOfxStatOK);
    for (const SliderField& slider : slider_fields) {
        EXPECT_EQ(number(slider.name), slider.field(chosen.profile)) << slider.name;
        EXPECT_EQ(is_secret(slider.name), slider.name != std::string(amplify)) << slider.name;
    }

    ASSERT_EQ(edit(selector, std::string("custom")), kOfxStatOK);
    for (const SliderField& slider : slider_fields) {
        EXPECT_FALSE(is_secret(slider.name)) << slider.name;
        EXPECT_EQ(number(slider.name), slider.field(chosen.profile)) << slider.name;
    }
}

TEST_F(BundleInstanceTest, DisableAllToolsClearsEveryEnabledCheckbox) {
    ASSERT_EQ(edit("inputEnabled", std::vector<int>{1}), kOfxStatOK);
    ASSERT_EQ(flag("bloomCorrectionEnabled"), 1);
    ASSERT_EQ(ofxhost::user_press(*plugin, created->effect(), "allDisableButton"), kOfxStatOK);
    EXPECT_EQ(flag("inputEnabled"), 0);
    EXPECT_EQ(flag("bloomCorrectionEnabled"), 0);
    EXPECT_EQ(param("bloomMaskMode").properties.get_int(kOfxParamPropEnabled), 0);
}

}  // namespace
