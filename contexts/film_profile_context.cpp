/*
 * Lets the user pick a film profile from their database, push or pull it, and shape the developer
 * step, and carries these choices into the render state. The constructor fetches the parameters
 * and then fills the profile choice; a list refresh fills it again. When the database has no
 * profiles, the choice turns into a disabled placeholder and a download button appears.
 * `update_state` resolves the chosen id into the state first and then stores the sliders and
 * checkboxes.
 */
#include "contexts/film_profile_context.h"

#include <array>
#include <utility>
#include <vector>

#include "assets/plugin_options.h"
#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"
#include "platform/log.h"
#include "src/film/user.h"

namespace talvoren::ofx {
namespace {

constexpr char film_group_id[] = "profilesGroup";
constexpr char film_group_label[] = "Film";
constexpr char developer_group_id[] = "developerGroup";

constexpr char profile_list_id[] = "profileList";
constexpr char profile_list_hint[] = "Choose Film Profile";
constexpr char download_button_id[] = "filmDownloadButton";
constexpr char profile_enabled_id[] = "profileEnabled";
constexpr char developer_enabled_id[] = "developerEnabled";
// Stands in the choice as its single option when there are no profiles; it is not the id of a
// profile.
constexpr char update_option[] = "update_profiles";

constexpr std::uint32_t film_feature = 0x8;
constexpr std::uint32_t developer_feature = 0x80000;

// The developer's step, a float widened.
constexpr double developer_step = static_cast<double>(0.1f);

// The rows here take the whole State, since the sliders of this section reach both `film` and
// `input.developer`.
constexpr std::array<SliderRow<State>, 1> iso_slider{{
    {"indexISO", "Push/Pull (Ev)", "Apply Film Pull/Push Correction",
     [](State& s) {
         return SliderSetting{s.film.iso_index, -2.0f, 2.0f, 0.01};
     }},
}};

// In page order; the instance fetches the colour boost first.
constexpr std::array<SliderRow<State>, 1> boost_slider{{
    {"developerColorBoost", "Color Boost", "Color Boost",
     [](State& s) { return setting_of(s.input.developer.color_boost, developer_step); }},
}};
// The labels differ from the fields they drive: "Gamma Correction" sets `midtone_point` and "Color
// Separation" sets `color_contrast`.
constexpr std::array<SliderRow<State>, 3> contrast_sliders{{
    {"developerContrastGain", "Contrast Boost", "Contrast Boost",
     [](State& s) { return setting_of(s.input.developer.contrast, developer_step); }},
    {"developerContrastBase", "Gamma Correction", "Gamma Correction",
     [](State& s) { return setting_of(s.input.developer.midtone_point, developer_step); }},
    {"developerContrastColor", "Color Separation", "Color Separation",
     [](State& s) { return setting_of(s.input.developer.color_contrast, developer_step); }},
}};

}  // namespace

FilmProfileContext::FilmProfileContext(std::uint32_t features, std::uint32_t default_enabled,
                                       std::shared_ptr<platform::User> user,
                                       OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect) {
    if (!effect) {
        return;
    }
    download_button = fetch_param<OFX::PushButtonParam>(*effect, download_button_id);
    profile_list = fetch_param<OFX::StrChoiceParam>(*effect, profile_list_id);
    sliders.fetch(*effect, iso_slider);
    profile_enabled = fetch_param<OFX::BooleanParam>(*effect, profile_enabled_id);
    sliders.fetch(*effect, boost_slider);
    sliders.fetch(*effect, contrast_sliders);
    developer_enabled = fetch_param<OFX::BooleanParam>(*effect, developer_enabled_id);
    // Comes after the fetches, because it needs the choice and the download button.
    rebuild_film_list();
}

FilmProfileContext::~FilmProfileContext() = default;

void FilmProfileContext::describe(OFX::PageParamDescriptor* page,
                                  OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum) {
    const State& state = defaults();
    OFX::GroupParamDescriptor* group =
        define_group_param(descriptor, film_group_id, film_group_label, film_group_label,
                           film_group_label, "Talvoren Film Profiles");
    define_string_choice_param(descriptor, profile_list_id, "Profile", profile_list_hint, page,
                               group);
    define_hidden_button(descriptor, download_button_id, "Download Profiles", page, group);
    define_sliders(descriptor, iso_slider, state, page, group);
    // On at first if either bit 0x8 of the default mask or the default state asks for it.
    define_boolean_param(descriptor, profile_enabled_id, "Enabled",
                         (default_enabled & film_feature) != 0 || state.film.enabled, page, group);

    // Without this bit the developer parameters are not declared, whereas the film group above is
    // defined under any mask.
    if (features & developer_feature) {
        OFX::GroupParamDescriptor* developer =
            define_group_param(descriptor, developer_group_id, "Film Developer", "Developer",
                               "Film Developer Preparation", "Film Developer Preparation");
        developer->setOpen(false);
        define_sliders(descriptor, contrast_sliders, state, page, developer);
        define_sliders(descriptor, boost_slider, state, page, developer);
        define_boolean_param(
            descriptor, developer_enabled_id, "Enabled",
            (default_enabled & developer_feature) != 0 || state.input.developer.enabled, page,
            developer);
    }
}

// Ends in one of two forms, the placeholder or the real list. Each sets the options, hint,
// default, enabled state and button visibility anew, so a refresh can go from one form to the
// other.
void FilmProfileContext::rebuild_film_list() {
    if (!profile_list) {
        return;
    }
    if (!user) {
        log_message(LogLevel::error, "Profiles db error: user container is null");
        return;
    }
    platform::film::ProfileStorage* storage = user->get_film_storage();
    // A missing storage gives no records and so takes the placeholder branch; past that branch
    // `storage` is known to be non-null.
    const std::vector<std::string> records =
        storage ? storage->get_profiles() : std::vector<std::string>();

    if (records.empty()) {
        if (profile_list->getNOptions() > 0) {
            // Options from an earlier fill are cleared first, as appending would otherwise add to
            // them.
            profile_list->resetOptions();
        }
        profile_list->appendOption(update_option, "Update Profiles");
        profile_list->setHint("Check updates to download profiles");
        profile_list->setDefault(update_option);
        // Disabled because there is nothing to choose. The value itself is not touched, so an id
        // saved with the project is not overwritten here.
        profile_list->setEnabled(false);
        if (download_button) {
            download_button->setIsSecret(false);
        }
        log_message(LogLevel::info, "Profiles db is empty: user container path: %s",
                    user->get_film_lut_folder(false).c_str());
        return;
    }

    // Looked up until it succeeds and then kept for the life of the instance. If the lookup fails
    // the id stays empty, and the next rebuild tries again.
    if (default_profile_id.empty()) {
        if (const auto found = storage->get_profile(default_film_profile_id, -1)) {
            default_profile_id = found->id;
        }
    }
    if (profile_list->getNOptions() > 0) {
        profile_list->resetOptions();
    }
    for (const std::string& id : records) {
        // An id that cannot be loaded gets no option, so the choice may hold fewer entries than
        // `records`.
        if (const auto found = storage->get_profile(id, -1)) {
            profile_list->appendOption(found->id, found->caption);
        }
    }
    // An empty database before may have left its hint.
    profile_list->setHint(profile_list_hint);
    profile_list->setDefault(default_profile_id);
    profile_list->setEnabled(true);

    std::string selected = profile_list->getValue();
    // An instance without a selection falls back to the default profile, provided its id was found
    // above.
    if (selected.empty()) {
        selected = default_profile_id;
    }
    // A selection that is no longer current keeps its value.
    if (const auto found = storage->get_profile(selected, -1);
        found && storage->get_ordered_index(*found) >= 0) {
        profile_list->setValue(found->id);
    }
    if (download_button) {
        download_button->setIsSecret(true);
    }
}

// Does not look at the reason for the change, so edits by the host or the plug-in restore the
// default as well. The id is empty until a rebuild has found the default profile, and then nothing
// is set.
State FilmProfileContext::changed_param(State state, const OFX::InstanceChangedArgs&,
                                        const std::string& name) {
    if (name == profile_list_id && profile_list && !default_profile_id.empty()) {
        profile_list->setDefault(default_profile_id);
    }
    return pass_state(std::move(state));
}

State FilmProfileContext::refresh_lists(State state, const OFX::InstanceChangedArgs&,
                                        const std::string&) {
    rebuild_film_list();
    return pass_state(std::move(state));
}

State FilmProfileContext::update_state(State state, const double& time) {
    if (profile_list && user) {
        // The render resolves whatever id the choice holds; a failure is only dropped.
        (void)state.resolve_film_profile(profile_list->getValue(), *user);
    }
    // Read at the frame time, so an animated checkbox can switch the film within a clip. Without
    // the parameter the incoming flag stays.
    if (profile_enabled) {
        state.film.enabled = profile_enabled->getValueAtTime(time);
    }
    // Stored after the resolution, so the sliders have the last word on the fields they drive,
    // such as `film.iso_index`.
    sliders.store(state, time);
    if (developer_enabled) {
        state.input.developer.enabled = developer_enabled->getValueAtTime(time);
    }
    return pass_state(std::move(state));
}

// The checkboxes are cleared so that a later `update_state` reads them as off, and the flags so
// that the state returned now agrees. The developer checkbox is null when its group was not
// declared.
State FilmProfileContext::disable(State state, const OFX::InstanceChangedArgs&,
                                  const std::string&) {
    for (OFX::BooleanParam* checkbox : {profile_enabled, developer_enabled}) {
        if (checkbox) {
            checkbox->setValue(false);
        }
    }
    state.film.enabled = false;
    state.input.developer.enabled = false;
    return pass_state(std::move(state));
}

}  // namespace talvoren::ofx
