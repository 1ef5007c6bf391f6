/*
 * Lets the user pick a gate weave preset or set the weave by hand, and writes the outcome into the
 * state at render. `presets` handles the selector, the period and the slider rows; the code here
 * adds the two checkboxes, which are not among those rows and so need their own steps beside it.
 * The constructor fetches the parameters before it rebuilds the preset list, and update_state
 * applies the preset first and writes the checkboxes over the result.
 */
#include "contexts/gate_weave_context.h"

#include <array>
#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"

namespace talvoren::ofx {
namespace {

using states::GateWeave;

// The host saves a parameter under its id, so after a change of id the values stored in existing
// projects are no longer found.
constexpr char selector_name[] = "gateWeaveProfileSelector";

constexpr PeriodicPresets<GateWeave>::Texts texts{.group_name = "gateWeave",
                                                  .group_text = "Gate Weave",
                                                  .selector_name = selector_name,
                                                  .selector_hint = "Choose Gate Weave profile",
                                                  .period_id = "gateWeavePeriod",
                                                  .period_hint = "Gate Weave Duration In Frames"};

constexpr char keep_size_id[] = "gateWeaveKeepSize";
constexpr char keep_size_label[] = "Auto Zoom";
constexpr char keep_size_long_label[] = "Zoom and Keep Source Size";

constexpr char enabled_id[] = "gateWeaveEnabled";
constexpr char enabled_label[] = "Enabled";

constexpr std::uint32_t gate_weave_feature = 0x8000;

constexpr PresetLogTexts log_texts{"GateWeave::update_state: No profile repo found: %s",
                                   "GateWeave::update_state: No profile found with id: %s"};

// The sliders in page order (the period, an integer, comes before them). Impact keeps its
// slider for every preset.
constexpr std::array<SliderRow<GateWeave>, 4> sliders{{
    {"gateWeaveOffset_x", "Translation X", "Horizontal translation Gate Weave Impact",
     [](GateWeave& w) { return setting_of(w.translate_curve_x.impact); }},
    {"gateWeaveOffset_y", "Translation Y", "Vertical translation Gate Weave Impact",
     [](GateWeave& w) { return setting_of(w.translate_curve_y.impact); }},
    {"gateWeaveRotate", "Rotation", "Rotation Gate Weave Impact",
     [](GateWeave& w) { return setting_of(w.rotate.impact); }},
    {"gateWeaveImpact", "Impact", "Total Impact Gate Weave",
     [](GateWeave& w) { return setting_of(w.impact); }, false},
}};

Expected<states::GateWeaveProfileList> repository_list() {
    return states::find_profile_repository<GateWeave>(-1);
}

}  // namespace

GateWeaveContext::GateWeaveContext(std::uint32_t features, std::uint32_t default_enabled,
                                   std::shared_ptr<platform::User> user, OFX::ImageEffect* effect,
                                   PresetSource source)
    : EffectContext(features, default_enabled, std::move(user), effect),
      presets(log_texts, source ? source : &repository_list) {
    // With no instance there is nothing to fetch: both checkbox pointers stay null, and the
    // methods below test them before use.
    if (!effect) {
        return;
    }
    enabled = fetch_param<OFX::BooleanParam>(*effect, enabled_id);
    keep_size = fetch_param<OFX::BooleanParam>(*effect, keep_size_id);
    presets.fetch(*effect, texts, sliders);
    if (const std::optional<GateWeave> default_preset = presets.rebuild()) {
        if (keep_size) {
            // Only the default moves here, so a value the user has set stays as it is.
            keep_size->setDefault(default_preset->auto_zoom);
        }
    }
    // Comes after the rebuild because what is shown depends on the selected preset.
    update_sliders_visibility();
}

void GateWeaveContext::describe(OFX::PageParamDescriptor* page,
                                OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum) {
    const GateWeave& weave = defaults().gate_weave;
    OFX::GroupParamDescriptor* group =
        PeriodicPresets<GateWeave>::describe(descriptor, page, texts, weave, sliders);

    // Its short and long labels differ from its label.
    OFX::BooleanParamDescriptor* zoom = define_boolean_param(
        descriptor, keep_size_id, keep_size_label, weave.auto_zoom, page, group);
    zoom->setLabels(keep_size_label, keep_size_long_label, keep_size_long_label);

    // Either the feature's bit or the default record can switch it on: with 0x8100, the test
    // against 0x8000 gives 0x8000, so the box starts checked whatever the record holds.
    define_boolean_param(descriptor, enabled_id, enabled_label,
                         (default_enabled & gate_weave_feature) != 0 || weave.enabled, page, group);
}

State GateWeaveContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled) {
        enabled->setValue(false);
    }
    // The returned state has to agree with the checkbox at once; later renders read the checkbox
    // again in update_state.
    state.gate_weave.enabled = false;
    return pass_state(std::move(state));
}

State GateWeaveContext::changed_param(State state, const OFX::InstanceChangedArgs& args,
                                      const std::string& name) {
    // The setValue below comes back as a plugin edit, so this test keeps a preset's own writes
    // from being handled as a new choice.
    if (args.reason == OFX::eChangeUserEdit) {
        update_sliders_visibility();
        if (name == selector_name) {
            if (const std::optional<GateWeave> chosen = presets.select()) {
                if (keep_size) {
                    // On a keyed parameter setValue would only set one key and leave the others;
                    // with the keys gone the preset's value holds for every frame.
                    keep_size->deleteAllKeys();
                    keep_size->setValue(chosen->auto_zoom);
                }
            }
        }
    }
    return pass_state(std::move(state));
}

State GateWeaveContext::update_state(State state, const double& time) {
    GateWeave& weave = state.gate_weave;
    const bool custom = presets.custom();
    presets.apply(weave, time);
    // Under a preset, auto_zoom stays as apply left it. Under "custom" the checkbox is read
    // without the frame time, so keys on it do not vary the zoom within a render range.
    if (custom && keep_size) {
        weave.auto_zoom = keep_size->getValue();
    }
    // The switch takes its current value: a key on it has no per-frame effect.
    weave.enabled = enabled && enabled->getValue();
    return pass_state(std::move(state));
}

void GateWeaveContext::update_sliders_visibility() {
    // Auto Zoom hides with the rows.
    const bool secret = presets.update_sliders_visibility();
    if (keep_size) {
        keep_size->setIsSecret(secret);
    }
}

}  // namespace talvoren::ofx
