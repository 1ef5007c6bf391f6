/*
 * Connects two point sliders, a colour mode choice and an on/off checkbox in the host to the
 * `expand` part of the render state. `describe` declares these parameters, the constructor looks
 * them up again by the same ids on an instance, and `update_state` copies their values at the
 * frame time into the state. The slider table serves these three steps, so an id, its label and
 * the field it drives are changed in one place.
 */
#include "contexts/film_expand_context.h"

#include <array>
#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"
#include "contexts/param_values.h"
#include "states/header_constants.h"

namespace talvoren::ofx {
namespace {

using states::Expand;

constexpr char group_name[] = "blurGroup";
// The blur section's group has the same id; with both in the mask this one steps aside, since
// a host refuses a second parameter of one name.
constexpr char group_name_beside_blur[] = "expandGroup";
constexpr char group_label[] = "Expand";
constexpr char enabled_id[] = "expandEnabled";
constexpr char color_mode_id[] = "colorMode";

constexpr std::uint32_t expand_feature = 0x10;
constexpr std::uint32_t blur_feature = 0x40000000;

// Each row's function returns the setting inside whichever Expand it is given, so one row serves
// the defaults in `describe` and the render state in `update_state`.
constexpr std::array<SliderRow<Expand>, 2> slider_rows{{
    {"blackPoint", "Black Point", "Apply black point correction",
     [](Expand& e) { return setting_of(e.blacks); }},
    {"whitePoint", "White Point", "Apply white point correction",
     [](Expand& e) { return setting_of(e.whites); }},
}};

}  // namespace

FilmExpandContext::FilmExpandContext(std::uint32_t features, std::uint32_t default_enabled,
                                     std::shared_ptr<platform::User> user, OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect) {
    // With no effect there is no instance to fetch from; the parameter pointers keep their null
    // initialisers, which the code below checks for.
    if (!effect) {
        return;
    }
    enabled = fetch_param<OFX::BooleanParam>(*effect, enabled_id);
    sliders.fetch(*effect, slider_rows);
    color_mode = fetch_param<OFX::ChoiceParam>(*effect, color_mode_id);
}

void FilmExpandContext::describe(OFX::PageParamDescriptor* page,
                                 OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum) {
    // A mask of 0x40000010 has the blur bit and gives "expandGroup"; 0x10 alone gives "blurGroup".
    const char* name = (features & blur_feature) != 0 ? group_name_beside_blur : group_name;
    OFX::GroupParamDescriptor* group =
        define_group_param(descriptor, name, group_label, group_label, group_label, group_label);
    const Expand& expand = defaults().expand;
    define_sliders(descriptor, slider_rows, expand, page, group);

    OFX::ChoiceParamDescriptor* mode = define_choice_param(
        descriptor, color_mode_id, "Color Mode", "Choose Expanding Color Mode", page, group);
    mode->setAnimates(false);
    // Labels go in by position, and `update_state` uses the chosen position to index
    // `color_mode_values`, so the two lists must keep the same order and length.
    for (const std::string& label : states::color_mode_labels) {
        mode->appendOption(label);
    }
    define_boolean_param(descriptor, enabled_id, "Enabled",
                         (default_enabled & expand_feature) != 0 || expand.enabled, page, group);
}

State FilmExpandContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    switch_off(enabled, state.expand.enabled);
    return pass_state(std::move(state));
}

State FilmExpandContext::update_state(State state, const double& time) {
    Expand& expand = state.expand;
    sliders.store(expand, time);
    // A missing parameter means mode 0, while a choice for which `chosen_index` gives no index
    // leaves the mode that came in with the state.
    if (!color_mode) {
        expand.value.mode = 0;
    } else if (const auto index =
                   chosen_index(*color_mode, time, states::color_mode_values.size())) {
        expand.value.mode = states::color_mode_values[*index];
    }
    // Without the checkbox the incoming flag is kept.
    if (enabled) {
        expand.enabled = enabled->getValueAtTime(time);
    }
    // No parameter drives the impact, so it is set here at each update, over whatever the incoming
    // state held.
    expand.value.impact = 1.0f;
    return pass_state(std::move(state));
}

}  // namespace talvoren::ofx
