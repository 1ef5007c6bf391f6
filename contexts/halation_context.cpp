/*
 * Defines the halation controls, keeps dependent ones consistent while the user edits, and fills
 * `state.halation_options` at render. One table of slider rows serves the page and the instance,
 * but in different orders: the page picks rows by index, while the instance takes them from the
 * front of the table. Beyond the presets, two rules are enforced on changes: the low limit may not
 * exceed the high one, and Mask Mode can be edited only while halation is enabled. At render the
 * preset is applied first, then the two checkboxes are written over it.
 */
#include "contexts/halation_context.h"

#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"

namespace talvoren::ofx {
namespace {

using states::Halation;

constexpr char group_name[] = "halationGroup";
constexpr char group_label[] = "Halation";
constexpr char group_long_label[] = "Processing Halation From Red Wave Components";

constexpr char selector_name[] = "halationProfileSelector";
constexpr char selector_label[] = "Profile";
constexpr char selector_hint[] = "Choose Halation Profile";

constexpr char low_id[] = "halationExposureThresholdLow";
constexpr char high_id[] = "halationExposureThresholdHigh";
constexpr char mask_mode_id[] = "halationMaskMode";
constexpr char mask_mode_label[] = "Mask Mode";
constexpr char enabled_id[] = "halationEnabled";
constexpr char enabled_label[] = "Enabled";

constexpr std::uint32_t halation_feature = 0x200;

constexpr PresetLogTexts log_texts{"Halation::update_state: No profile repo found: %s",
                                   "Halation::update_state: No profile found with id: %s"};

// The sliders in the order an instance fetches them, each with its default and range from the
// default record. The exposure threshold has no slider of its own on the page; an instance
// that carries one drives it. Amplify keeps its slider for every preset. "Blue Comp." comes last:
// without the defringe it is not fetched.
enum Row : std::size_t {
    // These values index `sliders`, so both must keep the same order. A row inserted in only one
    // of them would make the page define the wrong sliders without any compile error for a mere
    // swap.
    threshold,
    limiter,
    gain,
    local_diffusion,
    amplify,
    hue,
    smoothness,
    global_diffusion,
    impact,
    // Has to stay the last row, since its index also serves as the number of rows before it: 9 of
    // the 10.
    blue_compensation,
    row_count
};

constexpr std::array<SliderRow<Halation>, row_count> sliders{{
    {"halationExposureThreshold", "", "",
     [](Halation& h) { return setting_of(h.exposure.threshold); }},
    {low_id, "Source Limiter", "Set Source Brightness Limiter",
     [](Halation& h) { return setting_of(h.exposure.low); }},
    {high_id, "Background Gain", "Set Background Gain Level",
     [](Halation& h) { return setting_of(h.exposure.high); }},
    {"halationDiffusion", "Local Diffusion", "Apply Local Halation Diffusion",
     [](Halation& h) { return setting_of(h.local_diffusion); }},
    {"halationPower", "Amplify", "Apply Halation Amplify",
     [](Halation& h) { return setting_of(h.power); }, false},
    {"halationHue", "Hue", "Apply Halation Hue", [](Halation& h) { return setting_of(h.hue); }},
    {"halationEdgeBlending", "Smoothness", "Set Halation Smoothness",
     [](Halation& h) { return setting_of(h.smoothness); }},
    {"halationSaveLights", "Global Diffusion", "Apply Global Halation and Scattering",
     [](Halation& h) { return setting_of(h.global_diffusion); }},
    {"halationOpacity", "Impact", "Apply Halation Impact",
     [](Halation& h) { return setting_of(h.opacity); }},
    {"halationDefringe", "Blue Comp.", "Set Blue Compensation under Halation",
     [](Halation& h) { return setting_of(h.blue_compensation); }},
}};

// The page's sliders before "Blue Comp.", in page order.
constexpr std::array<Row, 7> page_before_blue{
    limiter, gain, smoothness, local_diffusion, global_diffusion, amplify, hue};

// Takes the defaults by value because a row's getter needs a record it may modify; the caller's
// record stays untouched.
OFX::DoubleParamDescriptor* define_slider(OFX::ImageEffectDescriptor& descriptor,
                                          const SliderRow<Halation>& row, Halation defaults,
                                          OFX::PageParamDescriptor* page,
                                          OFX::GroupParamDescriptor* group) {
    const SliderSetting setting = row.setting(defaults);
    return define_double_param(descriptor, row.id, row.label, row.hint, page, group, setting.value,
                               setting.min, setting.max, setting.increment, true);
}

Expected<states::HalationProfileList> repository_list() {
    return states::find_profile_repository<Halation>(-1);
}

}  // namespace

HalationContext::HalationContext(std::uint32_t features, std::uint32_t default_enabled,
                                 std::shared_ptr<platform::User> user, OFX::ImageEffect* effect,
                                 bool without_defringe, PresetSource source)
    : EffectContext(features, default_enabled, std::move(user), effect),
      presets(log_texts, source ? source : &repository_list),
      without_defringe(without_defringe) {
    if (!effect) {
        return;
    }
    // Without the defringe this is 9, which drops just the last row; otherwise it is 10, the whole
    // table.
    const std::size_t fetched = without_defringe ? blue_compensation : row_count;
    presets.fetch(*effect, selector_name, std::span(sliders).first(fetched));
    // The selector has these two as rows already; they are fetched again by name so that
    // keep_limits_ordered can reach them directly.
    low = fetch_param<OFX::DoubleParam>(*effect, low_id);
    high = fetch_param<OFX::DoubleParam>(*effect, high_id);
    mask_mode = fetch_param<OFX::BooleanParam>(*effect, mask_mode_id);
    halation_enabled = fetch_param<OFX::BooleanParam>(*effect, enabled_id);
    presets.rebuild();
    // The host sends no change event for the value Enabled starts with, so Mask Mode is brought in
    // line here. follow_enabled uses mask_mode unchecked, which makes this test necessary.
    if (mask_mode && halation_enabled) {
        follow_enabled(halation_enabled->getValue());
    }
    presets.update_sliders_visibility();
}

void HalationContext::describe(OFX::PageParamDescriptor* page,
                               OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum) {
    OFX::GroupParamDescriptor* group = define_group_param(
        descriptor, group_name, group_label, group_label, group_long_label, group_label);

    OFX::StrChoiceParamDescriptor* selector = define_string_choice_param(
        descriptor, selector_name, selector_label, selector_hint, page, group);
    // A preset is chosen for the clip as a whole, so the selector takes no keys.
    selector->setAnimates(false);

    // A copy rather than a reference, because the blue compensation default may be changed below.
    Halation halation = defaults().halation_options;
    for (const Row row : page_before_blue) {
        define_slider(descriptor, sliders[row], halation, page, group);
    }
    if (without_defringe) {
        // Only the default becomes zero; the slider's range still comes from the record. The
        // parameter is defined in both cases and merely hidden here, so the set of parameters a
        // host sees stays the same.
        halation.blue_compensation.value = 0.0f;
    }
    OFX::DoubleParamDescriptor* blue =
        define_slider(descriptor, sliders[blue_compensation], halation, page, group);
    blue->setIsSecret(without_defringe);
    // Kept out of page_before_blue because on the page it follows "Blue Comp.".
    define_slider(descriptor, sliders[impact], halation, page, group);

    define_boolean_param(descriptor, mask_mode_id, mask_mode_label, halation.mask_view.mode, page,
                         group);
    // The bit can only switch the default on: 0x300 & 0x200 gives 0x200, so the box is checked,
    // while 0x100 & 0x200 gives 0 and the record decides.
    define_boolean_param(descriptor, enabled_id, enabled_label,
                         (default_enabled & halation_feature) != 0 || halation.enabled, page,
                         group);
}

State HalationContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (halation_enabled) {
        // The host reports this change to changed_param, which then greys out Mask Mode; nothing
        // more is needed for it here.
        halation_enabled->setValue(false);
    }
    state.halation_options.enabled = false;
    return pass_state(std::move(state));
}

State HalationContext::changed_param(State state, const OFX::InstanceChangedArgs& args,
                                     const std::string& name) {
    // Stands outside the user edit test, so limits changed by the plugin itself are put in order
    // too.
    keep_limits_ordered(args, name);
    // Also runs for any reason, since Enabled can be changed by disable as well as by the user.
    // The null test on mask_mode protects follow_enabled.
    if (mask_mode && name == enabled_id) {
        // Takes the value at the time of the change, so with keys on Enabled the mask control
        // follows the frame being edited.
        const bool enabled = halation_enabled && halation_enabled->getValueAtTime(args.time);
        state.halation_options.enabled = enabled;
        follow_enabled(enabled);
    }
    if (args.reason == OFX::eChangeUserEdit) {
        // Visibility is refreshed on every user edit; the preset is loaded only when the selector
        // itself was changed, so moving a slider does not reset the others.
        presets.update_sliders_visibility();
        if (name == selector_name) {
            presets.select();
        }
    }
    return pass_state(std::move(state));
}

State HalationContext::update_state(State state, const double& time) {
    Halation& halation = state.halation_options;
    // Availability is no user setting: it is held across apply and restored below, whatever the
    // preset's record says.
    const bool available = halation.available;
    presets.apply(halation, time);
    // Both checkboxes are read after apply so that they override the preset, and at the frame's
    // time so that keys count. A missing parameter reads as false.
    halation.mask_view.mode = mask_mode && mask_mode->getValueAtTime(time);
    halation.enabled = halation_enabled && halation_enabled->getValueAtTime(time);
    halation.available = available;
    return pass_state(std::move(state));
}

void HalationContext::keep_limits_ordered(const OFX::InstanceChangedArgs& args,
                                          const std::string& name) {
    if (!low || !high) {
        return;
    }
    // Both limits are compared at the time of the edit; with keys, their order at other frames is
    // not looked at.
    const double low_value = low->getValueAtTime(args.time);
    const double high_value = high->getValueAtTime(args.time);
    // The follower's own change comes back here with the two equal, and stops.
    if (!(low_value > high_value)) {
        return;
    }
    // The limit just moved wins and drags the other along: with high at 0.5, raising low to 0.7
    // sets high to 0.7; with low at 0.5, lowering high to 0.3 sets low to 0.3. A change to some
    // other parameter moves neither.
    if (name == low_id) {
        high->setValue(low_value);
    } else if (name == high_id) {
        low->setValue(high_value);
    }
}

void HalationContext::follow_enabled(bool enabled) {
    // Greys the control out without changing its value, so the earlier setting returns with
    // halation. The caller must have checked that mask_mode is not null.
    mask_mode->setEnabled(enabled);
}

}  // namespace talvoren::ofx
