#include "contexts/bloom_context.h"

#include <array>
#include <utility>

#include "contexts/param_definitions.h"

namespace talvoren::ofx {
namespace {

using states::Bloom;

constexpr char group_name[] = "bloomGroup";
constexpr char group_text[] = "Bloom";

constexpr char selector_name[] = "bloomProfileSelector";
constexpr char selector_label[] = "Profile";
constexpr char selector_hint[] = "Choose Bloom Profile";

constexpr char highlights_threshold_id[] = "bloomHighlightsThreshold";
constexpr char falloff_id[] = "bloomFalloff";
constexpr char details_id[] = "bloomDetails";
constexpr char diffusion_depth_id[] = "bloomDiffusionDepth";
constexpr char amplify_brightness_id[] = "bloomAmplifyBrightness";
constexpr char lights_mask_level_id[] = "bloomLightsMaskLevel";
constexpr char saturation_id[] = "bloomSaturation";
constexpr char impact_id[] = "bloomImpact";
constexpr char mask_mode_id[] = "bloomMaskMode";
constexpr char mask_mode_label[] = "Mask Mode";
constexpr char correction_enabled_id[] = "bloomCorrectionEnabled";
constexpr char correction_enabled_label[] = "Enabled";

constexpr std::uint32_t bloom_feature = 0x800;
constexpr double slider_increment = 1.0;

constexpr PresetLogTexts log_texts{"Bloom::selector: No profile repo found: %s",
                                   "Bloom::update_state: No profile found with id: %s"};

float& threshold_field(Bloom& bloom) {
    return bloom.bloom.thresholds.upper_value;
}
float& falloff_field(Bloom& bloom) {
    return bloom.falloff.value;
}
float& details_field(Bloom& bloom) {
    return bloom.edges_mask.details_radius.value;
}
float& diffusion_field(Bloom& bloom) {
    return bloom.bloom.diffusion_amount.value;
}
float& amplify_field(Bloom& bloom) {
    return bloom.bloom.brightness_amplify.value;
}
float& lights_mask_field(Bloom& bloom) {
    return bloom.lights_mask_level.value;
}
float& saturation_field(Bloom& bloom) {
    return bloom.saturation.value;
}
float& impact_field(Bloom& bloom) {
    return bloom.impact.value;
}

// The sliders in the order an instance fetches them; Amplify keeps its slider for every preset.
constexpr std::array<PresetSlider<Bloom>, 8> sliders{{
    {highlights_threshold_id, &threshold_field, true},
    {falloff_id, &falloff_field, true},
    {impact_id, &impact_field, true},
    {details_id, &details_field, true},
    {diffusion_depth_id, &diffusion_field, true},
    {amplify_brightness_id, &amplify_field, false},
    {lights_mask_level_id, &lights_mask_field, true},
    {saturation_id, &saturation_field, true},
}};

struct SliderRange {
    float value;
    float min;
    float max;
};

SliderRange range_of(const states::RangedValue& value) {
    return {value.value, value.min, value.max};
}

struct SliderText {
    const char* name;
    const char* label;
    const char* hint;
    SliderRange (*range)(const Bloom&);
};

// The sliders in page order, with their defaults and ranges from the default record.
const std::array<SliderText, 8> slider_texts{{
    {highlights_threshold_id, "Highlights", "Apply Highlights Threshold",
     [](const Bloom& b) {
         return SliderRange{b.bloom.thresholds.upper_value, b.bloom.thresholds.min,
                            b.bloom.thresholds.max};
     }},
    {falloff_id, "Source Limiter", "Apply Source Limiter Level",
     [](const Bloom& b) { return range_of(b.falloff); }},
    {details_id, "Details", "Apply Details Filter",
     [](const Bloom& b) { return range_of(b.edges_mask.details_radius); }},
    {diffusion_depth_id, "Diffusion", "Apply Diffusion Depth",
     [](const Bloom& b) { return range_of(b.bloom.diffusion_amount); }},
    {amplify_brightness_id, "Amplify", "Apply Amplify Emitter Brightness",
     [](const Bloom& b) { return range_of(b.bloom.brightness_amplify); }},
    {lights_mask_level_id, "Save Lights", "Apply Save Lights Level",
     [](const Bloom& b) { return range_of(b.lights_mask_level); }},
    {saturation_id, "Saturation", "Apply Bloom Saturation Level",
     [](const Bloom& b) { return range_of(b.saturation); }},
    {impact_id, "Impact", "Apply Bloom Impact", [](const Bloom& b) { return range_of(b.impact); }},
}};

}  // namespace

BloomContext::BloomContext(std::uint32_t features, std::uint32_t default_enabled,
                           std::shared_ptr<platform::User> user, OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect), presets(log_texts) {
    if (!effect) {
        return;
    }
    for (const PresetSlider<Bloom>& row : sliders) {
        OFX::DoubleParam* param = presets.fetch_slider(*effect, row);
        if (!row.follows_selector) {
            amplify_brightness = param;
        }
    }
    mask_mode = fetch_param<OFX::BooleanParam>(*effect, mask_mode_id);
    correction_enabled = fetch_param<OFX::BooleanParam>(*effect, correction_enabled_id);
    if (mask_mode && correction_enabled) {
        follow_enabled(correction_enabled->getValue());
    }
    presets.fetch_selector(*effect, selector_name);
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
    for (const SliderText& slider : slider_texts) {
        const SliderRange range = slider.range(bloom);
        define_double_param(descriptor, slider.name, slider.label, slider.hint, page, group,
                            range.value, range.min, range.max, slider_increment, true);
    }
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
    if (presets.apply(bloom, time) && amplify_brightness) {
        bloom.bloom.brightness_amplify.value =
            static_cast<float>(amplify_brightness->getValueAtTime(time));
    }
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
