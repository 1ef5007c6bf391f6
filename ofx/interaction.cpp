/*
 * Keeps an instance's two States in step with the host's parameters. The constructor builds the
 * contexts, lists the present ones in visiting order, fetches the precision choice and the clips
 * and runs a first refresh. From then on changedParam handles edits and refresh_state handles
 * frames. Both pass a State through the contexts in turn, each receiving what the one before
 * returned, so the visiting order can affect the result.
 */
#include "ofx/interaction.h"

#include <array>
#include <utility>

#include "ofx/common_options.h"
#include "ofx/plugin_identity.h"
#include "ofx/state_availability.h"
#include "ofxsupport/ofx_names.h"
#include "platform/bundle_paths.h"

namespace talvoren::ofx {
namespace {

// The profile-download buttons: each runs the download tool, then the contexts reload their
// choice lists.
constexpr std::array<const char*, 4> download_buttons{"filmDownloadButton", "printDownloadButton",
                                                      "cameraDownloadButton", "updateButton"};

// The order in which every loop visits the contexts; it differs from the describe order.
constexpr std::array<ContextSlot, context_slot_count> visiting_order{{
    ContextSlot::input,
    ContextSlot::film_profile,
    ContextSlot::film_compression,
    ContextSlot::film_expand,
    ContextSlot::film_print,
    ContextSlot::halation,
    ContextSlot::bloom,
    ContextSlot::grain,
    ContextSlot::film_breath,
    ContextSlot::film_damage,
    ContextSlot::gate_weave,
    ContextSlot::overscan,
    ContextSlot::vignette,
    ContextSlot::blur,
    ContextSlot::color_checker,
    ContextSlot::monitor_colors,
    ContextSlot::output,
    ContextSlot::export_lut,
}};

constexpr char export_button[] = "exportButton";

bool is_download_button(const std::string& name) {
    for (const char* button : download_buttons) {
        if (name == button) {
            return true;
        }
    }
    return false;
}

}  // namespace

Interaction::Interaction(OfxImageEffectHandle handle, std::shared_ptr<platform::User> user,
                         std::string name, std::uint32_t features, std::uint32_t second_features)
    : OFX::ImageEffect(handle),
      title(versioned_title(plugin_name)),
      features(features),
      second_features(second_features),
      name(std::move(name)),
      user(std::move(user)),
      apps_folder(plugin_bundle_path() + "/Contents/apps") {
    // Uses this->user because the parameter has been moved from. The base class is already
    // constructed, so the contexts can fetch parameters from this effect.
    slots = make_contexts(features, second_features, this->user, this);
    set_available_sections(current_state, features);
    for (ContextSlot slot : visiting_order) {
        if (const auto& context = slots[slot_index(slot)]) {
            contexts.push_back(context);
        }
    }
    // A parameter of that name but another type counts as absent.
    if (paramExists(precision_param) && getParamType(precision_param) == OFX::eStrChoiceParam) {
        // Otherwise the pointer stays null and is_half_precision answers false.
        precision = fetchStrChoiceParam(precision_param);
    }
    output_clip = fetchClip(kOfxImageEffectOutputClipName);
    source_clip = fetchClip(kOfxImageEffectSimpleSourceClipName);

    // The flag has to reach previous_state before the refresh, which starts from that State and
    // then overwrites current_state.
    current_state.input.precision_half = is_half_precision();
    previous_state = current_state;
    refresh_state(OFX::RenderArguments{});
}

Interaction::~Interaction() = default;

bool Interaction::is_half_precision() const {
    return precision && precision->getValue() == precision_half;
}

void Interaction::refresh_state(const OFX::RenderArguments& args) {
    std::lock_guard lock(instance_mutex);
    for (const auto& context : contexts) {
        previous_state = context->update_state(previous_state, args.time);
    }
    // Copied before the curves run, so they work on current_state only and the next frame starts
    // from values without them.
    current_state = previous_state;
    update_curves();
}

void Interaction::update_curves() {
    // refresh_state already holds this mutex when it calls here, which works because it is
    // recursive.
    std::lock_guard lock(instance_mutex);
    curves.update(current_state);
}

void Interaction::changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) {
    std::lock_guard lock(instance_mutex);
    if (name == export_button) {
        // The tool gets current_state as it stood before this change is processed.
        open_cubewright();
    } else if (name == disable_all_button && args.reason == OFX::eChangeUserEdit) {
        // Limited to user edits, so a change made by the host or the plug-in itself doesn't switch
        // the sections off.
        for (const auto& context : contexts) {
            current_state = context->disable(current_state, args, name);
        }
    } else if (is_download_button(name)) {
        open_stockreel();
        for (const auto& context : contexts) {
            current_state = context->refresh_lists(current_state, args, name);
        }
    }
    // Read again on each change, whatever its name, since this class keeps the flag rather than a
    // context.
    current_state.input.precision_half = is_half_precision();
    // Runs after the button branches too, so contexts see a button press with the lists reloaded
    // or the sections already off.
    for (const auto& context : contexts) {
        current_state = context->changed_param(current_state, args, name);
    }
    // The next refresh starts from previous_state; without this copy it would build on the State
    // from before the change.
    previous_state = current_state;
}

}  // namespace talvoren::ofx
