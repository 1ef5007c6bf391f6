#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofx/interaction.h"
#include "ofxhost/param_edits.h"
#include "ofxsupport/ofx_names.h"
#include "states/profile_repository.h"
#include "tests/contexts/filter_plugin_fixture.h"
#include "tests/ofxhost/linked_entry_points.h"

// The plug-in itself linked into the test: the user's edits reach the State its render uses.

namespace {

using talvoren::State;
using talvoren::states::Bloom;

struct Field {
    const char* name;
    float (*field)(const State&);
};

// Every slider of the two sections and the State field it lands in.
const std::vector<Field> slider_fields{
    {"cameraCAReductionAmount", [](const State& s) { return s.input.ca_reduction.amount.value; }},
    {"cameraCAReductionDetails", [](const State& s) { return s.input.ca_reduction.details.value; }},
    {"bloomHighlightsThreshold",
     [](const State& s) { return s.bloom_options.bloom.thresholds.upper_value; }},
    {"bloomFalloff", [](const State& s) { return s.bloom_options.falloff.value; }},
    {"bloomDetails",
     [](const State& s) { return s.bloom_options.edges_mask.details_radius.value; }},
    {"bloomDiffusionDepth",
     [](const State& s) { return s.bloom_options.bloom.diffusion_amount.value; }},
    {"bloomAmplifyBrightness",
     [](const State& s) { return s.bloom_options.bloom.brightness_amplify.value; }},
    {"bloomLightsMaskLevel",
     [](const State& s) { return s.bloom_options.lights_mask_level.value; }},
    {"bloomSaturation", [](const State& s) { return s.bloom_options.saturation.value; }},
    {"bloomImpact", [](const State& s) { return s.bloom_options.impact.value; }},
};

class PluginStateTest : public FilterPluginFixture {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(describe(
            host.open_linked(linked_entry_points(), TALVOREN_BUNDLE_ROOT), bloom_plugin_id));
        ASSERT_NO_FATAL_FAILURE(create_instance());
    }

    talvoren::ofx::Interaction& interaction() {
        return *dynamic_cast<talvoren::ofx::Interaction*>(static_cast<OFX::ImageEffect*>(
            effect().properties().get_pointer(kOfxPropInstanceData)));
    }
    // The State of a render at `time`.
    State rendered(double time) {
        OFX::RenderArguments args;
        args.time = time;
        interaction().refresh_state(args);
        return interaction().current_state;
    }
};

TEST_F(PluginStateTest, AContextOfTheInstanceReachesItAndADescribeOnlyOneNothing) {
    const talvoren::ofx::EffectContext of_instance(0, 0, nullptr, &interaction());
    EXPECT_EQ(of_instance.get_interaction(), &interaction());
    const talvoren::ofx::EffectContext describe_only(0, 0, nullptr, nullptr);
    EXPECT_EQ(describe_only.get_interaction(), nullptr);
}

TEST_F(PluginStateTest, EveryParameterLandsInItsStateFieldAtRender) {
    edit("bloomProfileSelector", std::string("custom"));
    double value = 3.0;
    for (const Field& slider : slider_fields) {
        edit(slider.name, std::vector<double>{value++}, 2.0);
    }
    edit("inputEnabled", std::vector<int>{1});
    edit("bloomMaskMode", std::vector<int>{1});
    edit("bloomCorrectionEnabled", std::vector<int>{0});

    const State state = rendered(2.0);
    value = 3.0;
    for (const Field& slider : slider_fields) {
        EXPECT_EQ(slider.field(state), static_cast<float>(value++)) << slider.name;
    }
    EXPECT_TRUE(state.input.ca_reduction.enabled);
    EXPECT_TRUE(state.bloom_options.mask_view.mode);
    EXPECT_FALSE(state.bloom_options.enabled);
    EXPECT_TRUE(state.bloom_options.available);
}

TEST_F(PluginStateTest, APresetSuppliesTheBloomRecordAtRender) {
    const auto list = talvoren::states::find_profile_repository<Bloom>(-1).value();
    const auto& chosen = list.profiles.back();
    edit("bloomProfileSelector", chosen.id);
    edit("bloomAmplifyBrightness", std::vector<double>{12.0});

    Bloom expected = chosen.profile;
    expected.bloom.brightness_amplify.value = 12.0f;
    expected.enabled = true;
    expected.mask_view.mode = false;
    expected.available = true;
    EXPECT_EQ(rendered(0.0).bloom_options, expected);
}

TEST_F(PluginStateTest, DisableAllToolsTurnsEverySectionOffUpToTheRender) {
    edit("inputEnabled", std::vector<int>{1});
    ASSERT_EQ(ofxhost::user_press(*plugin, effect(), "allDisableButton"), kOfxStatOK);
    EXPECT_FALSE(interaction().current_state.bloom_options.enabled);
    EXPECT_FALSE(interaction().current_state.input.ca_reduction.enabled);
    const State state = rendered(0.0);
    EXPECT_FALSE(state.bloom_options.enabled);
    EXPECT_FALSE(state.input.ca_reduction.enabled);
}

}  // namespace
