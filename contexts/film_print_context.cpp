/*
 * Offers the print medium, the print corrections and the colour head with its toning as host
 * parameters, and writes them into `print_options`. `describe` declares them according to the
 * feature mask, and the constructor fetches them and then fills the medium choice from a
 * process-wide list, which it first reloads from the user's database. User edits pass through
 * `changed_param`, which moves ganged filters together and adjusts the target white to the chosen
 * medium. `update_state` then reads the parameters for a render and resolves the medium's id
 * against the user's storage.
 */
#include "contexts/film_print_context.h"

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"
#include "ofxsupport/ofx_names.h"
#include "platform/log.h"
#include "src/film/user.h"

namespace talvoren::ofx {
namespace {

using states::Print;

constexpr char print_group_id[] = "printCorrectionGroup";
constexpr char print_group_label[] = "Print";
constexpr char print_group_hint[] = "Print Options";
constexpr char head_group_id[] = "colorHeadGroup";
constexpr char head_group_hint[] = "YMC Color Head";

constexpr char profile_list_id[] = "printProfileList";
constexpr char download_button_id[] = "printDownloadButton";
constexpr char iso_index_id[] = "printIndexISO";
constexpr char profile_hash_id[] = "printProfileHash";
constexpr char film_emulation_id[] = "printCorrectionFilmEmulation";
constexpr char print_enabled_id[] = "printCorrectionEnabled";
constexpr char yellow_id[] = "slideColorHeadYellow";
constexpr char magenta_id[] = "slideColorHeadMagenta";
constexpr char cyan_id[] = "slideColorHeadCyan";
constexpr char head_enabled_id[] = "colorHeadEnabled";
constexpr char gang_id[] = "colorHeadGang";

constexpr std::uint32_t print_feature = 0x20;
constexpr std::uint32_t print_media_feature = 0x40;
constexpr std::uint32_t color_head_feature = 0x80;
constexpr std::uint32_t film_breath_feature = 0x4000;

// The target white, offered with the print media.
constexpr std::array<SliderRow<Print>, 1> iso_slider{{
    {iso_index_id, "Target White", "Target White",
     [](Print& p) {
         return SliderSetting{p.print_media.iso_index, -2.0f, 2.0f, 0.01};
     }},
}};

constexpr std::array<SliderRow<Print>, 4> correction_sliders{{
    {"printCorrectionExposure", "Exposure (Ev)", "Apply film positive slide Exposure correction",
     [](Print& p) {
         return SliderSetting{p.exposure, -3.0f, 3.0f, 0.01};
     }},
    {"printCorrectionContrast", "Tonal Contrast", "Apply film positive slide Contrast correction",
     [](Print& p) { return setting_of(p.tonal_contrast); }},
    {"printCorrectionColorDensity", "Color Density",
     "Apply film positive slide Color Density correction",
     [](Print& p) { return setting_of(p.color_density); }},
    {"printCorrectionSaturation", "Saturation", "Apply film saturation correction",
     [](Print& p) { return setting_of(p.saturation); }},
}};

// The order yellow, magenta, cyan matters: `changed_param` finds the moved slider's row here and
// uses its index in its own array of filters.
constexpr std::array<SliderRow<Print>, 3> filter_sliders{{
    {yellow_id, "Yellow - Blue", "Apply Yellow Filter",
     [](Print& p) { return setting_of(p.color_head.yellow); }},
    {magenta_id, "Magenta - Green", "Apply Magenta Filter",
     [](Print& p) { return setting_of(p.color_head.magenta); }},
    {cyan_id, "Cyan - Red", "Apply Cyan Filter",
     [](Print& p) { return setting_of(p.color_head.cyan); }},
}};

constexpr std::array<SliderRow<Print>, 2> head_sliders{{
    {"colorHeadPreserveExposure", "Preserve Exposure", "Preserve Exposure",
     [](Print& p) { return setting_of(p.color_head.preserve_exposure); }},
    {"colorHeadImpact", "Impact", "CH Impact",
     [](Print& p) { return setting_of(p.color_head.blending.opacity); }},
}};

// These write to `toning`, a record apart from `color_head`, although they sit in the colour head
// group and follow its Enabled checkbox.
constexpr std::array<SliderRow<Print>, 3> toning_sliders{{
    {"colorHeadShadowsHue", "Shadows Tone", "Shadow Tone",
     [](Print& p) { return setting_of(p.toning.shadows); }},
    {"colorHeadMidtonesHue", "Midtones Tone", "Midtones Tone",
     [](Print& p) { return setting_of(p.toning.midtones); }},
    {"colorHeadHighlightsHue", "Highlights Tone", "Highlight Tone",
     [](Print& p) { return setting_of(p.toning.highlights); }},
}};

}  // namespace

FilmPrintContext::FilmPrintContext(std::uint32_t features, std::uint32_t default_enabled,
                                   std::shared_ptr<platform::User> user, OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect) {
    if (!effect) {
        return;
    }
    profile_list = fetch_param<OFX::StrChoiceParam>(*effect, profile_list_id);
    download_button = fetch_param<OFX::PushButtonParam>(*effect, download_button_id);
    sliders.fetch(*effect, iso_slider);
    // Taken from the rows fetched on the line before, so it has to come after that fetch. The
    // pointer is kept because the slider is switched on and off with the medium.
    iso_index = sliders.slider(iso_index_id);
    sliders.fetch(*effect, correction_sliders);
    film_emulation = fetch_param<OFX::BooleanParam>(*effect, film_emulation_id);
    print_enabled = fetch_param<OFX::BooleanParam>(*effect, print_enabled_id);
    sliders.fetch(*effect, filter_sliders);
    sliders.fetch(*effect, head_sliders);
    color_head_enabled = fetch_param<OFX::BooleanParam>(*effect, head_enabled_id);
    color_head_gang = fetch_param<OFX::BooleanParam>(*effect, gang_id);
    sliders.fetch(*effect, toning_sliders);
    // Has to come last: it works through the list, the button and the target white slider, and
    // with `profile_list` still null it would return at once.
    rebuild_print_list(true);
}

FilmPrintContext::~FilmPrintContext() = default;

void FilmPrintContext::describe(OFX::PageParamDescriptor* page,
                                OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum) {
    const Print& print = defaults().print_options;

    // With 0x4000 alone the test passes and the print group is defined, but the 0x20 test at the
    // end of the block then hides it.
    if (features & (print_feature | film_breath_feature)) {
        OFX::GroupParamDescriptor* group =
            define_group_param(descriptor, print_group_id, print_group_label, print_group_label,
                               print_group_label, print_group_hint);
        // Nested in the outer test, so 0x40 without 0x20 or 0x4000 defines no medium parameters.
        if (features & print_media_feature) {
            define_string_choice_param(descriptor, profile_list_id, "Profile",
                                       "Choose Print Profile", page, group);
            define_hidden_button(descriptor, download_button_id, "Download Profiles", page, group);
            define_sliders(descriptor, iso_slider, print, page, group);
            OFX::IntParamDescriptor* hash = descriptor.defineIntParam(profile_hash_id);
            hash->setLabels("Current Print Hash", "Current Print Hash", "Current Print Hash");
            hash->setDefault(0);
            hash->setAnimates(false);
            // Although the parameter is secret and cannot be edited in the panel, a change of its
            // value still makes the host render again.
            hash->setEvaluateOnChange(true);
            hash->setIsSecret(true);
            hash->setParent(*group);
            // A null page is allowed; the parameter then belongs to its group alone.
            if (page) {
                page->addChild(*hash);
            }
        }
        define_sliders(descriptor, correction_sliders, print, page, group);
        define_boolean_param(descriptor, film_emulation_id, "Analogue Range Limiter",
                             print.print_film_emulation, page, group);
        define_boolean_param(descriptor, print_enabled_id, "Enabled", print.enabled, page, group);
        // A film-breath-only plug-in keeps the print parameters, out of sight.
        group->setIsSecret((features & print_feature) == 0);
    }

    if (features & (color_head_feature | film_breath_feature)) {
        OFX::GroupParamDescriptor* group = define_group_param(
            descriptor, head_group_id, "Color Head", "YMC CH", "Color Head", head_group_hint);
        group->setOpen(false);
        define_sliders(descriptor, filter_sliders, print, page, group);
        // The helper returns the descriptor, so the labels are replaced at once to give the
        // checkbox a longer third label than its plain "Gang".
        define_boolean_param(descriptor, gang_id, "Gang", print.color_head.colors_gang, page, group)
            ->setLabels("Gang", "Gang", "Gang Filters");
        define_sliders(descriptor, toning_sliders, print, page, group);
        define_sliders(descriptor, head_sliders, print, page, group);
        // The in-place checkbox, except that it keeps the host's animation default.
        OFX::BooleanParamDescriptor* enabled = descriptor.defineBooleanParam(head_enabled_id);
        // Either source can switch the head on at first: bit 0x80 in the default mask or the flag
        // in the default state.
        enabled->setDefault((default_enabled & color_head_feature) != 0 ||
                            print.color_head.enabled);
        enabled->setLabels("Enabled", "Enabled", "Enable Color Head");
        enabled->setEvaluateOnChange(true);
        enabled->setParent(*group);
        if (page) {
            page->addChild(*enabled);
        }
        group->setIsSecret((features & color_head_feature) == 0);
    }
}

// Works in three steps: bring the shared list up to date, copy it into `media`, then refill the
// choice while keeping the user's medium if it is still listed. It is run again on refresh, so it
// must not assume an empty choice.
void FilmPrintContext::rebuild_print_list(bool reload) {
    if (!profile_list) {
        return;
    }
    if (!user) {
        log_message(LogLevel::error, "Print Film profiles db error: user container is null");
        return;
    }
    platform::print::ProfileStorage* storage = user->get_print_storage();
    // A missing storage counts as an empty database. The loop below may therefore use `storage`
    // unchecked, because it runs only when there are records.
    const std::vector<std::string> records =
        storage ? storage->get_profiles() : std::vector<std::string>();

    // Decides whether the download button shows. It stays true on a reload without records, and
    // also when there are records but none of them can be loaded.
    bool none_added = true;
    if (reload && !records.empty()) {
        std::vector<states::AddedPrintMedia> added;
        for (const std::string& id : records) {
            // A record that cannot be loaded is skipped, so the list may be shorter than
            // `records`.
            const auto found = storage->get_profile(id, -1);
            if (found) {
                added.push_back({found->id, found->caption, found->local_path});
            }
        }
        none_added = added.empty();
        // Renders of other instances read the list meanwhile: it is replaced in one step.
        states::print_media_list(added);
    } else if (!reload) {
        // Without a reload the shared list is left alone and no profile is loaded; the presence of
        // records is enough to hide the button.
        none_added = records.empty();
    }
    // The instance keeps its own vector, so a later replacement of the shared list does not change
    // it. The refill also ends the life of pointers that `find_medium` returned earlier.
    media = states::print_media_list_instance().entries();

    if (download_button) {
        download_button->setIsSecret(!none_added);
    }

    // Read before the options are cleared, so that the previous choice can be looked for among the
    // new entries.
    const std::string current = profile_list->getValue();
    if (profile_list->getNOptions() > 0) {
        profile_list->resetOptions();
    }
    // Stays empty until the current id turns up. The first match counts, so a second entry with
    // the same id is still appended but does not move the position.
    std::optional<std::size_t> position;
    for (std::size_t index = 0; index < media.size(); ++index) {
        profile_list->appendOption(media[index].id, media[index].caption);
        if (!position && media[index].id == current) {
            profile_list->setValue(current);
            position = index;
        }
    }

    // Switched off before the early return below, so that an empty list leaves the slider
    // disabled; the last step enables it again if the medium allows.
    if (iso_index) {
        iso_index->setEnabled(false);
    }
    if (media.empty()) {
        // Nothing to choose: the value stays as it is and the target white stays off.
        return;
    }
    profile_list->setDefault(media.front().id);
    // If the saved id is no longer listed, the first medium takes its place. With entries A and B
    // and a current value of C, the value becomes A and the position 0.
    if (!position) {
        profile_list->setValue(media.front().id);
        position = 0;
    }
    if (iso_index) {
        // The position is set by now, either by the match or by the fallback, and indexes `media`
        // in the order the options were appended.
        iso_index->setEnabled(media[*position].iso_adjustable);
    }
}

// Returns a pointer into `media`, valid until the next rebuild, or null for an unknown id.
const states::PrintMedia* FilmPrintContext::find_medium(const std::string& id) const {
    for (const states::PrintMedia& entry : media) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

// Needs a non-null `profile_list`, which `changed_param` checks before calling.
void FilmPrintContext::select_medium() {
    const states::PrintMedia* chosen = find_medium(profile_list->getValue());
    // An id the list does not hold has no target white.
    const bool adjustable = chosen && chosen->iso_adjustable;
    if (!iso_index) {
        return;
    }
    iso_index->setEnabled(adjustable);
    // A newly chosen adjustable medium starts from the default target white rather than the
    // previous medium's setting. For other media the slider is disabled but its value stays.
    if (adjustable) {
        iso_index->setValue(defaults().print_options.print_media.iso_index);
    }
}

State FilmPrintContext::changed_param(State state, const OFX::InstanceChangedArgs& args,
                                      const std::string& name) {
    // The `setValue` calls below are reported back as plug-in edits. Letting only user edits
    // through keeps one filter's change from setting off another round, and keeps the medium
    // fallback in `rebuild_print_list` from resetting the target white.
    if (args.reason != OFX::eChangeUserEdit) {
        return pass_state(std::move(state));
    }
    // Same order as `filter_sliders`; an entry may be null, so each use below checks it.
    const std::array<OFX::DoubleParam*, 3> filters{
        sliders.slider(yellow_id), sliders.slider(magenta_id), sliders.slider(cyan_id)};
    const bool gang_on = color_head_gang && color_head_gang->getValue();
    // Gives the slider that was just edited, or null when the change concerns another parameter or
    // the instance lacks that slider.
    const auto moved = [&]() -> OFX::DoubleParam* {
        for (std::size_t index = 0; index < filter_sliders.size(); ++index) {
            if (name == filter_sliders[index].id) {
                return filters[index];
            }
        }
        return nullptr;
    };
    // The gang is on and was the parameter edited, so it has just been switched on: the three
    // filters go back to their default values before they start moving together. Switching it off
    // does not come here and leaves them where they are.
    if (gang_on && name == gang_id) {
        const states::ColorHead& head = defaults().print_options.color_head;
        const std::array<float, 3> zero{head.yellow.value, head.magenta.value, head.cyan.value};
        for (std::size_t index = 0; index < filters.size(); ++index) {
            if (filters[index]) {
                filters[index]->setValue(zero[index]);
            }
        }
    } else if (OFX::DoubleParam* leader = gang_on ? moved() : nullptr) {
        // The value is read at the time of the edit and copied to the other two. Moving yellow to
        // 0.2 with the gang on sets magenta and cyan to 0.2 as well.
        const double value = leader->getValueAtTime(args.time);
        for (OFX::DoubleParam* filter : filters) {
            // The leader already holds the value, so it is not written again.
            if (filter && filter != leader) {
                filter->setValue(value);
            }
        }
    } else if (name == profile_list_id && profile_list) {
        select_medium();
    }
    return pass_state(std::move(state));
}

State FilmPrintContext::refresh_lists(State state, const OFX::InstanceChangedArgs&,
                                      const std::string&) {
    // Reloads from the database, so that profiles added since the last rebuild reach the shared
    // list as well as this instance's choice.
    rebuild_print_list(true);
    return pass_state(std::move(state));
}

State FilmPrintContext::update_state(State state, const double& time) {
    Print& print = state.print_options;
    sliders.store(print, time);
    // The checkboxes by their current value, not at the frame time.
    print.print_film_emulation = film_emulation && film_emulation->getValue();
    // A missing checkbox counts as off here, whatever the incoming state says.
    print.enabled = print_enabled && print_enabled->getValue();
    const bool head_enabled = color_head_enabled && color_head_enabled->getValue();
    print.color_head.enabled = head_enabled;
    // Toning has no checkbox of its own and follows the colour head's.
    print.toning.enabled = head_enabled;
    // Unlike the flags above, a missing gang checkbox leaves the incoming value.
    if (color_head_gang) {
        print.color_head.colors_gang = color_head_gang->getValue();
    }
    if (profile_list && user) {
        // A medium that cannot be resolved leaves the record as the resolution left it.
        (void)state.resolve_print_profile(profile_list->getValue(), *user);
    }
    return pass_state(std::move(state));
}

// Clears both the checkboxes and the state's flags: the checkboxes so that the next `update_state`
// does not switch the stage on again, the flags so that the returned state is already off. Toning
// goes off with the colour head.
State FilmPrintContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    for (OFX::BooleanParam* checkbox : {print_enabled, color_head_enabled}) {
        if (checkbox) {
            checkbox->setValue(false);
        }
    }
    state.print_options.enabled = false;
    state.print_options.color_head.enabled = false;
    state.print_options.toning.enabled = false;
    return pass_state(std::move(state));
}

}  // namespace talvoren::ofx
