/*
 * Puts a checkbox, a table size list and a button in a closed group, and at render time turns the
 * first two into the State's export_options. The checkbox says "disable" while the record's flag
 * says "enabled", so the value is negated both when the default is defined and when it is read.
 * The button is only defined and enabled here: a press brings no reaction from this class, which
 * does not override changed_param.
 */
#include "contexts/export_context.h"

#include <string>
#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_values.h"
#include "states/header_constants.h"

namespace talvoren::ofx {
namespace {

constexpr char group_name[] = "exportGroup";
constexpr char group_label[] = "Cubewright";
constexpr char button_id[] = "exportButton";
constexpr char size_id[] = "sizeSelector";
constexpr char size_label[] = "LUT Size";
constexpr char disable_input_id[] = "exportDisableInputTransform";
constexpr char button_label[] = "Export LUT";
constexpr char button_hint[] =
    "LUT includes all currently enabled plugin settings (except Grain, Bloom, Halation and "
    "Vignette effects).";

}  // namespace

ExportContext::ExportContext(std::uint32_t features, std::uint32_t default_enabled,
                             std::shared_ptr<platform::User> user, OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect) {
    if (!effect) {
        return;
    }
    export_button = fetch_param<OFX::PushButtonParam>(*effect, button_id);
    size = fetch_param<OFX::ChoiceParam>(*effect, size_id);
    disable_input_transform = fetch_param<OFX::BooleanParam>(*effect, disable_input_id);
    // describe enables the button on the descriptor; this does the same on the live instance.
    if (export_button) {
        export_button->setEnabled(true);
    }
}

void ExportContext::describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                             OFX::ContextEnum) {
    OFX::GroupParamDescriptor* group = define_group_param(
        descriptor, group_name, group_label, group_label, group_label, "Cubewright Group");
    group->setOpen(false);

    // Neither setting changes the frame: only the export reads them.
    define_boolean_param(descriptor, disable_input_id, "Disable Input Transform",
                         !defaults().export_options.enabled.camera_profile, page, group)
        ->setEvaluateOnChange(false);

    OFX::ChoiceParamDescriptor* sizes =
        define_choice_param(descriptor, size_id, size_label, size_label, page, group);
    sizes->setEvaluateOnChange(false);
    sizes->setAnimates(false);
    // The labels must stand in the same order as states::lut_size_values, because update_state
    // uses the chosen position as an index into that array.
    for (const std::string& option : states::lut_size_labels) {
        sizes->appendOption(option);
    }

    // The button is defined directly on the descriptor, so its labels, hint, parent and place on
    // the page are set by hand here. A null page is skipped, but the group is still its parent.
    OFX::PushButtonParamDescriptor* button = descriptor.definePushButtonParam(button_id);
    button->setLabels(button_label, button_label, button_label);
    button->setHint(button_hint);
    button->setParent(*group);
    button->setEnabled(true);
    if (page) {
        page->addChild(*button);
    }
}

State ExportContext::update_state(State state, const double& time) {
    states::Export& options = state.export_options;
    // A ticked box stores camera_profile as false and an unticked one as true. If the checkbox is
    // missing, the incoming flag stays.
    if (disable_input_transform) {
        options.enabled.camera_profile = !disable_input_transform->getValue();
    }
    // No size list means resolution 0, whereas a refused index keeps the earlier resolution. The
    // limit passed in is the length of the value table, which keeps the lookup below within
    // bounds.
    if (!size) {
        options.options.resolution = 0;
    } else if (const auto index = chosen_index(*size, time, states::lut_size_values.size())) {
        options.options.resolution = states::lut_size_values[*index];
    }
    return pass_state(std::move(state));
}

}  // namespace talvoren::ofx
