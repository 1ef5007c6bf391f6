/*
 * Connects the film breath controls to the State's film_breath record and leaves the preset
 * handling to the shared PeriodicPresets helper. The same texts and slider rows go to the helper
 * when the parameters are defined and when they are fetched, so the ids agree. After construction,
 * user edits go through changed_param, which loads a newly selected preset, and each render goes
 * through update_state, which fills the record.
 */
#include "contexts/film_breath_context.h"

#include <array>
#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"

namespace talvoren::ofx {
namespace {

using states::FilmBreath;

// Kept apart from the texts below because changed_param also compares the name of the edited
// parameter with it.
constexpr char selector_name[] = "filmBreathProfileSelector";

constexpr PeriodicPresets<FilmBreath>::Texts texts{.group_name = "filmBreath",
                                                   .group_text = "Film Breath",
                                                   .selector_name = selector_name,
                                                   .selector_hint = "Choose Film Breath profile",
                                                   .period_id = "filmBreathPeriod",
                                                   .period_hint = "Breath Duration In Frames"};

constexpr char enabled_id[] = "filmBreathEnabled";
constexpr char enabled_label[] = "Enabled";

// Tested against default_enabled when the checkbox is defined. The film print row of the feature
// table also holds this bit, as 0x40A0 is 0x20, 0x80 and 0x4000 together.
constexpr std::uint32_t film_breath_feature = 0x4000;

constexpr PresetLogTexts log_texts{"FilmBreath::selector: No profile repo found: %s",
                                   "FilmBreath::update_state: No profile found with id: %s"};

// The sliders in page order (the period, an integer, comes before them). Impact keeps its
// slider for every preset.
constexpr std::array<SliderRow<FilmBreath>, 4> sliders{{
    {"filmBreathExposure", "Exposure", "Exposure Breath",
     [](FilmBreath& b) { return setting_of(b.exposure.impact); }},
    {"filmBreathContrast", "Tonal Contrast", "Tonal Contrast Breath",
     [](FilmBreath& b) { return setting_of(b.contrast.impact); }},
    {"filmBreathColor", "Color", "Color Breath",
     [](FilmBreath& b) { return setting_of(b.color.impact); }},
    {"filmBreathImpact", "Impact", "Total Impact Breath",
     [](FilmBreath& b) { return setting_of(b.impact); }, false},
}};

// The preset source the constructor falls back on when its caller passes none.
Expected<states::FilmBreathProfileList> repository_list() {
    return states::find_profile_repository<FilmBreath>(-1);
}

}  // namespace

FilmBreathContext::FilmBreathContext(std::uint32_t features, std::uint32_t default_enabled,
                                     std::shared_ptr<platform::User> user, OFX::ImageEffect* effect,
                                     PresetSource source)
    : EffectContext(features, default_enabled, std::move(user), effect),
      presets(log_texts, source ? source : &repository_list) {
    if (!effect) {
        return;
    }
    enabled = fetch_param<OFX::BooleanParam>(*effect, enabled_id);
    // The fetch has to come first, since the rebuild and the visibility update work on the
    // parameters it finds.
    presets.fetch(*effect, texts, sliders);
    presets.rebuild();
    presets.update_sliders_visibility();
}

void FilmBreathContext::describe(OFX::PageParamDescriptor* page,
                                 OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum) {
    const FilmBreath& breath = defaults().film_breath;
    OFX::GroupParamDescriptor* group =
        PeriodicPresets<FilmBreath>::describe(descriptor, page, texts, breath, sliders);
    // Either source can tick the box: with default_enabled at 0x4100, the test gives 0x4000, so
    // the box starts on even if the default record is off.
    define_boolean_param(descriptor, enabled_id, enabled_label,
                         (default_enabled & film_breath_feature) != 0 || breath.enabled, page,
                         group);
}

State FilmBreathContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    // The checkbox and the record go off together. Clearing the record alone would not last,
    // because update_state copies the checkbox back into it.
    if (enabled) {
        enabled->setValue(false);
    }
    state.film_breath.enabled = false;
    return pass_state(std::move(state));
}

State FilmBreathContext::changed_param(State state, const OFX::InstanceChangedArgs& args,
                                       const std::string& name) {
    // Changes made by the plug-in itself or by a move in time carry another reason and pass
    // through untouched. After a user edit of whichever parameter the visibility is refreshed, but
    // a preset is loaded only when the selector was edited.
    if (args.reason == OFX::eChangeUserEdit) {
        presets.update_sliders_visibility();
        if (name == selector_name) {
            presets.select();
        }
    }
    return pass_state(std::move(state));
}

State FilmBreathContext::update_state(State state, const double& time) {
    FilmBreath& breath = state.film_breath;
    // Runs before the flag is written, so the checkbox has the last word over whatever the helper
    // puts in the record. A missing checkbox counts as off.
    presets.apply(breath, time);
    // The current value, not the value at the frame: a key on the switch has no per-frame
    // effect.
    breath.enabled = enabled && enabled->getValue();
    return pass_state(std::move(state));
}

}  // namespace talvoren::ofx
