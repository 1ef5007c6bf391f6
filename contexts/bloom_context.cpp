#include "contexts/bloom_context.h"

#include <array>
#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_rows.h"

namespace talvoren::ofx {
namespace {

using states::Bloom;

constexpr char group_name[] = "bloomGroup";
constexpr char group_text[] = "Bloom";

constexpr char selector_name[] = "bloomProfileSelector";
constexpr char selector_label[] = "Profile";
constexpr char selector_hint[] = "Choose Bloom Profile";

constexpr char mask_mode_id[] = "bloomMaskMode";
constexpr char mask_mode_label[] = "Mask Mode";
constexpr char correction_enabled_id[] = "bloomCorrectionEnabled";
constexpr char correction_enabled_label[] = "Enabled";

constexpr std::uint32_t bloom_feature = 0x800;

constexpr PresetLogTexts log_texts{"Bloom::selector: No profile repo found: %s",
                                   "Bloom::update_state: No profile found with id: %s"};

// The sliders in page order, each with its default and range from the default record.
// Amplify keeps its slider for every preset.
constexpr std::array<SliderRow<Bloom>, 8> sliders{{
    {"bloomHighlightsThreshold", "Highlights", "Apply Highlights Threshold",
     [](Bloom& b) {
         Bloom::Thresholds& thresholds = b.bloom.thresholds;
         return SliderSetting{thresholds.upper_value, thresholds.min, thresholds.max};
     }},
    {"bloomFalloff", "Source Limiter", "Apply Source Limiter Level",
     [](Bloom& b) { return setting_of(b.falloff); }},
    {"bloomDetails", "Details", "Apply Details Filter",
     [](Bloom& b) { return setting_of(b.edges_mask.details_radius); }},
    {"bloomDiffusionDepth", "Diffusion", "Apply Diffusion Depth",
     [](Bloom& b) { return setting_of(b.bloom.diffusion_amount); }},
    {"bloomAmplifyBrightness", "Amplify", "Apply Amplify Emitter Brightness",
     [](Bloom& b) { return setting_of(b.bloom.brightness_amplify); }, false},
    {"bloomLightsMaskLevel", "Save Lights", "Apply Save Lights Level",
     [](Bloom& b) { return setting_of(b.lights_mask_level); }},
    {"bloomSaturation", "Saturation", "Apply Bloom Saturation Level",
     [](Bloom& b) { return setting_of(b.saturation); }},
    {"bloomImpact", "Impact", "Apply Bloom Impact", [](Bloom& b) { return setting_of(b.impact); }},
}};

}  // namespace

BloomContext::BloomContext(std::uint32_t features, std::uint32_t default_enabled,
                           std::shared_ptr<platform::User> user, OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect), presets(log_texts) {
    if (!effect) {
        return;
    }
    presets.fetch(*effect, selector_name, sliders);
    mask_mode = fetch_param<OFX::BooleanParam>(*effect, mask_mode_id);
    correction_enabled = fetch_param<OFX::BooleanParam>(*effect, correction_enabled_id);
    if (mask_mode && correction_enabled) {
        follow_enabled(correction_enabled->getValue());
    }
    presets.rebuild();
    presets.update_sliders_visibility();
}

void BloomContext::describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                            OFX::ContextEnum) {
    OFX::GroupParamDescriptor* group =
        define_group_param(descriptor, group_name, group_text, group_text, group_text, group_text);

    OFX::StrChoiceParamDescriptor* selector = define_string_choice_param(
        descriptor, selector_name, selector_label, selector_hint, page, group);
    selector->setAnimates(false);

    const Bloom& bloom = defaults().bloom_options;
    define_sliders(descriptor, sliders, bloom, page, group);
    define_boolean_param(descriptor, mask_mode_id, mask_mode_label, bloom.mask_view.mode, page,
                         group);
    define_boolean_param(descriptor, correction_enabled_id, correction_enabled_label,
                         (default_enabled & bloom_feature) != 0 || bloom.enabled, page, group);
}

State BloomContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (correction_enabled) {
        correction_enabled->setValue(false);
    }
    state.bloom_options.enabled = false;
    return pass_state(std::move(state));
}

State BloomContext::changed_param(State state, const OFX::InstanceChangedArgs& args,
                                  const std::string& name) {
    if (mask_mode && name == correction_enabled_id) {
        const bool enabled = correction_enabled && correction_enabled->getValueAtTime(args.time);
        state.bloom_options.enabled = enabled;
        follow_enabled(enabled);
    }
    if (args.reason == OFX::eChangeUserEdit) {
        presets.update_sliders_visibility();
        if (name == selector_name) {
            presets.select();
        }
    }
    return pass_state(std::move(state));
}

State BloomContext::update_state(State state, const double& time) {
    Bloom& bloom = state.bloom_options;
    const bool available = bloom.available;
    presets.apply(bloom, time);
    bloom.enabled = correction_enabled && correction_enabled->getValueAtTime(time);
    if (mask_mode) {
        bloom.mask_view.mode = mask_mode->getValueAtTime(time);
    }
    bloom.available = available;
    return pass_state(std::move(state));
}

void BloomContext::follow_enabled(bool enabled) {
    mask_mode->setEnabled(enabled);
}

}  // namespace talvoren::ofx
