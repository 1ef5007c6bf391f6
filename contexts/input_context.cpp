/*
 * Connects the host's input parameters with the State's `input` record: describe() declares
 * parameters, the constructor fetches them from a live effect, and update_state() copies their
 * values into the State. The chosen camera lives in three hidden id strings, and the vendor, model
 * and profile lists are a view rebuilt from those strings. A user's pick therefore runs from list
 * entry to id, into the strings, and back through refresh_camera_lists() to the lists. The strings
 * must be written before that refresh, or it would bring the former choice back.
 */
#include "contexts/input_context.h"

#include <array>
#include <cstdint>
#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"
#include "ofxsupport/exceptions.h"
#include "src/film/user.h"

namespace talvoren::ofx {
namespace {

constexpr char group_name[] = "inputGroup";
constexpr char group_label[] = "Input";
constexpr char group_long_label[] = "Processing Input Timeline";

constexpr char source_id[] = "inputSource";
constexpr char source_label[] = "Source";
constexpr char source_hint[] = "Choose Source Stream";
constexpr char exposure_comp_id[] = "cameraExposureComp";
constexpr char ca_reduction_amount_id[] = "cameraCAReductionAmount";
constexpr char input_enabled_id[] = "inputEnabled";
constexpr char input_enabled_label[] = "Defringe Enabled";
constexpr char vendor_id_id[] = "inputVendorId";
constexpr char model_id_id[] = "inputModelId";
constexpr char format_id_id[] = "inputFormatId";
constexpr char vendor_list_id[] = "inputVendor";
constexpr char model_list_id[] = "inputModel";
constexpr char profile_list_id[] = "inputFormat";
constexpr char download_button_id[] = "cameraDownloadButton";
constexpr char select_option[] = "Select...";
constexpr char deselect_option[] = "Deselect";

// Bits of `features`; the defringe bit also picks the Enabled checkbox's bit of
// `default_enabled`.
constexpr std::uint32_t camera_feature = 0x2;
constexpr std::uint32_t defringe_feature = 0x4;

using states::Input;

// The camera compensations, shown with bit 0x2, in page order.
constexpr std::array<SliderRow<Input>, 3> camera_sliders{{
    {exposure_comp_id, "Exposure Comp.", "Camera Exposure Compensation",
     [](Input& input) {
         states::Camera::Exposure& exposure = input.camera.exposure;
         // The last value is the reciprocal of delim, so a delim of 4 would give 0.25.
         // update_state() uses the same delim to turn the slider's value into the stored one.
         return SliderSetting{exposure.compensation, exposure.min, exposure.max,
                              1.0 / exposure.delim};
     }},
    {"inputTemperature", "Temperature Comp.", "Source Temperature Compensation",
     [](Input& input) { return setting_of(input.wb.temperature); }},
    {"inputTint", "Tint Comp.", "Source Tint Compensation",
     [](Input& input) { return setting_of(input.wb.tint); }},
}};

// The defringe sliders, shown with bit 0x4, in page order.
constexpr std::array<SliderRow<Input>, 2> defringe_sliders{{
    {ca_reduction_amount_id, "Defringe", "Apply Purple Defringe (Chromatic Aberrations Reduction)",
     [](Input& input) { return setting_of(input.ca_reduction.amount); }},
    {"cameraCAReductionDetails", "Defringe Radius",
     "Apply Purple Defringe (Chromatic Aberrations Details)",
     [](Input& input) { return setting_of(input.ca_reduction.details); }},
}};

// The hidden strings that remember the chosen camera vendor, model and camera profile.
constexpr std::array<const char*, 3> camera_id_params{vendor_id_id, model_id_id, format_id_id};

// Compares type and id but not the display name. describe() needs it to recognise the default
// space, which get_space(-1) returns without its index.
bool same_space(const StreamSpace& a, const StreamSpace& b) {
    return a.type == b.type && a.id == b.id;
}

// A missing parameter reads as an empty string, the same value that stands for "nothing chosen",
// so callers need no null test of their own.
std::string value_of(const OFX::StringParam* param) {
    return param ? param->getValue() : std::string();
}

// Writes only a changed value: every write the host reports back as a change, which would
// refill the lists and write again.
void store(OFX::StringParam* param, const std::string& value) {
    if (param && param->getValue() != value) {
        param->setValue(value);
    }
}

// The same guard as in store(), for a list: a refill that ends on the index already chosen writes
// nothing to the host.
void choose(OFX::ChoiceParam& list, int index) {
    if (list.getValue() != index) {
        list.setValue(index);
    }
}

// The id of the first item, or empty.
template <class Item>
std::string first_id(const std::vector<Item>& items) {
    // The empty result matters to changed_param(): a vendor without models stores an empty model
    // id rather than keeping the one of the previous vendor.
    return items.empty() ? std::string() : items.front().id;
}

}  // namespace

InputContext::InputContext(std::uint32_t features, std::uint32_t default_enabled,
                           std::shared_ptr<platform::User> user, OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect),
      stream_inputs(std::make_shared<processor::video::StreamInputPlugin>()) {
    // Without an effect the parameter pointers stay null and no list is touched. `stream_inputs`
    // is created before this test because selected_space() and update_state() dereference it
    // unconditionally.
    if (!effect) {
        return;
    }
    input_enabled = fetch_param<OFX::BooleanParam>(*effect, input_enabled_id);
    sliders.fetch(*effect, defringe_sliders);
    source = fetch_param<OFX::StrChoiceParam>(*effect, source_id);
    vendor_list = fetch_param<OFX::ChoiceParam>(*effect, vendor_list_id);
    model_list = fetch_param<OFX::ChoiceParam>(*effect, model_list_id);
    profile_list = fetch_param<OFX::ChoiceParam>(*effect, profile_list_id);
    download_button = fetch_param<OFX::PushButtonParam>(*effect, download_button_id);
    vendor_id = fetch_param<OFX::StringParam>(*effect, vendor_id_id);
    model_id = fetch_param<OFX::StringParam>(*effect, model_id_id);
    camera_profile_id = fetch_param<OFX::StringParam>(*effect, format_id_id);
    sliders.fetch(*effect, camera_sliders);
    if (OFX::DoubleParam* exposure_comp = sliders.slider(exposure_comp_id)) {
        exposure_comp->setIsSecret(false);
    }
    // Has to come after the fetches above: it reads the source, the three lists, the button and
    // the id strings, and returns at once while the source or a list is still null.
    refresh_camera_lists();
}

State InputContext::changed_param(State state, const OFX::InstanceChangedArgs& args,
                                  const std::string& name) {
    // Without a user or a camera storage the three lookups below yield empty lists, so an entry
    // picked then resolves to an empty id.
    platform::camera::ProfileStorage* storage = user ? user->get_camera_storage() : nullptr;
    const auto vendors = [&] {
        return storage ? storage->get_vendors() : std::vector<platform::camera::VendorInfo>();
    };
    const auto models = [&](const std::string& vendor) {
        return storage ? storage->get_models(vendor) : std::vector<platform::camera::ModelInfo>();
    };
    const auto profiles = [&](const std::string& vendor, const std::string& model) {
        return storage ? storage->get_profiles(vendor, model, -1)
                       : std::vector<platform::camera::ProfileInfo>();
    };
    // A list the plug-in itself refilled is no choice of the user's: taken as one, it would
    // clear the stored ids whenever a refill finds them missing.
    const bool chosen_by_user = args.reason == OFX::eChangeUserEdit;
    // Tested before the reason for the change, so a new source refreshes the lists whoever set it.
    // The branches for the three lists are reached by user edits alone.
    if (name == source_id && source) {
        refresh_camera_lists();
    } else if (!chosen_by_user) {
        return pass_state(std::move(state));
    } else if (name == vendor_list_id && vendor_list) {
        // Resolved against the vendors in storage order, the order in which fill_camera_choice()
        // appended them. Entry 0 gives an empty id, which is how "Deselect" clears the stored
        // vendor.
        const std::string vendor = selected_camera_id(*vendor_list, vendors());
        if (vendor_id) {
            store(vendor_id, vendor);
            if (model_id) {
                // A model belongs to one vendor and a profile to one model, so a new vendor
                // replaces both: the first model of the new vendor, then the first profile of that
                // model. Keeping the old ids would leave a combination the refreshed lists could
                // not show.
                const std::string model = first_id(models(vendor));
                store(model_id, model);
                store(camera_profile_id, first_id(profiles(vendor, model)));
            }
        }
        refresh_camera_lists();
    } else if (name == model_list_id && model_list) {
        const std::string vendor = value_of(vendor_id);
        // The model list was filled for the stored vendor, so the entry is looked up among that
        // vendor's models. The vendor string is left alone; the profile below moves to the first
        // one of the new model.
        const std::string model = selected_camera_id(*model_list, models(vendor));
        if (model_id) {
            store(model_id, model);
            store(camera_profile_id, first_id(profiles(vendor, model)));
        }
        refresh_camera_lists();
    } else if (name == profile_list_id && profile_list) {
        const std::string profile =
            selected_camera_id(*profile_list, profiles(value_of(vendor_id), value_of(model_id)));
        store(camera_profile_id, profile);
        refresh_camera_lists();
    }
    return pass_state(std::move(state));
}

State InputContext::refresh_lists(State state, const OFX::InstanceChangedArgs&,
                                  const std::string&) {
    refresh_camera_lists();
    return state;
}

void InputContext::refresh_camera_lists() {
    if (!source || !vendor_list || !model_list || !profile_list) {
        return;
    }
    const StreamSpace space = selected_space();
    // Another source empties the lists but leaves the id strings as they are, so going back to the
    // camera source brings the earlier camera back from them.
    if (space.type != StreamSpace::camera_type) {
        for (OFX::ChoiceParam* list : {vendor_list, model_list, profile_list}) {
            reset_camera_choice(*list, false);
        }
        if (download_button) {
            download_button->setIsSecret(true);
        }
        return;
    }
    platform::camera::ProfileStorage* storage = user ? user->get_camera_storage() : nullptr;
    // The lists stay as they are when there is no storage to fill them from.
    if (!storage) {
        return;
    }
    const std::vector<platform::camera::VendorInfo> vendors = storage->get_vendors();
    if (download_button) {
        // The button is visible just while the database has no vendors, that is, while there is
        // nothing to choose from.
        download_button->setIsSecret(!vendors.empty());
    }
    const std::string vendor = value_of(vendor_id);
    const std::string model = value_of(model_id);
    const std::string profile = value_of(camera_profile_id);
    fill_camera_choice(vendor, *vendor_list, vendors);
    fill_camera_choice(model, *model_list, storage->get_models(vendor));
    fill_camera_choice(profile, *profile_list, storage->get_profiles(vendor, model, -1));
    // Each level opens once the level above has a stored id: with a vendor but no model the model
    // list can be used and the profile list stays grey. The stored ids decide this, not whether
    // they were found in the lists.
    vendor_list->setEnabled(true);
    model_list->setEnabled(!vendor.empty());
    profile_list->setEnabled(!model.empty());
}

void InputContext::reset_camera_choice(OFX::ChoiceParam& list, bool enabled) {
    // Just the host's suite failure is absorbed; another kind of exception still reaches the
    // caller.
    try {
        list.resetOptions();
    } catch (const OFX::Exception::Suite&) {
        // A host that cannot reset keeps the old options; the list is still reset below.
    }
    list.appendOption(select_option);
    list.setDefault(0);
    list.setEnabled(enabled);
}

template <class Item>
void InputContext::fill_camera_choice(const std::string& current_id, OFX::ChoiceParam& list,
                                      const std::vector<Item>& items) {
    try {
        list.resetOptions();
    } catch (const OFX::Exception::Suite&) {
        // As in reset_camera_choice.
    }
    list.appendOption(select_option);
    list.setDefault(0);
    int chosen = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        list.appendOption(items[i].caption);
        // Item i stands at option i + 1, since option 0 is taken by "Select...". With the ids a,
        // b, c and `current_id` b, the match at i = 1 gives option 2. Testing `chosen == 0` makes
        // the first of several equal ids win.
        if (chosen == 0 && items[i].id == current_id) {
            chosen = static_cast<int>(i) + 1;
        }
    }
    if (chosen > 0) {
        choose(list, chosen);
        // Option 0 offers "Deselect" when there is a choice to undo. An item whose own id is empty
        // can match an empty `current_id`; nothing is stored then, so the text remains
        // "Select...".
        list.setOption(0, current_id.empty() ? select_option : deselect_option);
    } else {
        // An id missing from the items shows as "Select...", but the string that holds it is not
        // cleared here, so it can be found again by a later refill.
        choose(list, 0);
        list.setOption(0, select_option);
    }
}

template <class Item>
std::string InputContext::selected_camera_id(const OFX::ChoiceParam& list,
                                             const std::vector<Item>& items) {
    const int value = list.getValue();
    // Rules out entry 0 and negative values before the subtraction below, which would otherwise
    // wrap around as an unsigned number, and keeps getOption() within the list.
    if (value <= 0 || value >= list.getNOptions()) {
        return std::string();
    }
    // Two items may share a caption: the place in the list tells them apart.
    const std::size_t index = static_cast<std::size_t>(value) - 1;
    // Option 3 belongs to items[2]. The caption check catches a list filled from different items
    // than those passed in: rather than return the id of a neighbour, it reports no choice.
    if (index >= items.size() || list.getOption(value) != items[index].caption) {
        return std::string();
    }
    return items[index].id;
}

void InputContext::describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                            OFX::ContextEnum) {
    OFX::GroupParamDescriptor* group = define_group_param(
        descriptor, group_name, group_label, group_label, group_long_label, group_label);
    const Input& input = defaults().input;

    if (features & camera_feature) {
        OFX::StrChoiceParamDescriptor* choice = define_string_choice_param(
            descriptor, source_id, source_label, source_hint, page, group);
        const processor::video::StreamInputPlugin spaces;
        const StreamSpace& default_space = spaces.get_space(-1);
        for (std::size_t index = 0; index < spaces.space_count(); ++index) {
            const StreamSpace& space = spaces.get_space(static_cast<std::int64_t>(index));
            // The default is found by comparing, as the index of the default space is not known
            // here. The option's id, not its position, is what the project keeps and what
            // selected_space() looks up.
            if (same_space(space, default_space)) {
                choice->setDefault(space.id);
            }
            choice->appendOption(space.id, space.name);
        }

        define_sliders(descriptor, camera_sliders, input, page, group);
    }

    if (features & defringe_feature) {
        define_sliders(descriptor, defringe_sliders, input, page, group);
        // Ticked by default when either the plug-in's mask or the default State asks for it: a
        // `default_enabled` of 0x6 contains 0x4 and ticks it, while 0x2 leaves the decision to the
        // State.
        define_boolean_param(
            descriptor, input_enabled_id, input_enabled_label,
            (default_enabled & defringe_feature) != 0 || input.ca_reduction.enabled, page, group);
    }

    // Outside both feature tests, so the strings exist in each variant of the section. They are
    // persistent to be saved with the project, secret because the lists show the choice, and not
    // animated because value_of() reads them without a time.
    for (const char* name : camera_id_params) {
        OFX::StringParamDescriptor* param = descriptor.defineStringParam(name);
        param->setDefault("");
        param->setAnimates(false);
        param->setIsPersistent(true);
        param->setIsSecret(true);
        param->setParent(*group);
        if (page) {
            page->addChild(*param);
        }
    }
}

// Changes the checkbox as well as the State: update_state() reads the checkbox again and would
// otherwise switch defringe back on. The source and the camera compensations are not affected.
State InputContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (input_enabled) {
        input_enabled->setValue(false);
    }
    state.input.ca_reduction.enabled = false;
    return pass_state(std::move(state));
}

State InputContext::update_state(State state, const double& time) {
    Input& input = state.input;
    // Must run first: the two corrections below work on the values it writes.
    sliders.store(input, time);
    // A plug-in without the defringe slider gets an amount of zero, whatever amount the incoming
    // State carried.
    if (!sliders.slider(ca_reduction_amount_id)) {
        input.ca_reduction.amount.value = 0.0f;
    }
    // Done just when the slider exists, because otherwise the division would shrink the State's
    // own value. With a delim of 4, a slider at 2 is stored as 0.5.
    if (sliders.slider(exposure_comp_id)) {
        // The record keeps the exposure slider's value divided by delim.
        input.camera.exposure.compensation /= input.camera.exposure.delim;
    }
    input.ca_reduction.enabled = input_enabled && input_enabled->getValueAtTime(time);
    input.space = selected_space();
    // The working space is the default space, whichever source is selected.
    input.working_space = stream_inputs->get_space(-1);

    // Film compression is switched on here for a source that is not a camera, and below for a
    // camera without a profile. With a camera source but no user, both the profile and the
    // compression flag keep what the State brought.
    if (input.space.type != StreamSpace::camera_type) {
        state.film.compression_enabled = true;
    } else if (user) {
        const std::string profile = value_of(camera_profile_id);
        if (profile.empty()) {
            // No camera profile chosen: the film compression stands in for it.
            input.camera.profile.is_exist = false;
            state.film.compression_enabled = true;
        } else {
            // A profile the database no longer knows leaves the record as it was.
            (void)state.resolve_camera_profile(profile, *user, nullptr);
        }
    }
    return pass_state(std::move(state));
}

const StreamSpace& InputContext::selected_space() const {
    // A missing source choice is looked up as an empty id, so the same call serves plug-ins that
    // have no source list.
    const std::string id = source ? source->getValue() : std::string();
    return stream_inputs->get_space(stream_inputs->find_by_id(id));
}

}  // namespace talvoren::ofx
