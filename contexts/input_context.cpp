#include "contexts/input_context.h"

#include <array>
#include <cstdint>
#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"

namespace talvoren::ofx {
namespace {

constexpr char group_name[] = "inputGroup";
constexpr char group_label[] = "Input";
constexpr char group_long_label[] = "Processing Input Timeline";

constexpr char source_id[] = "inputSource";
constexpr char exposure_comp_id[] = "cameraExposureComp";
constexpr char temperature_id[] = "inputTemperature";
constexpr char tint_id[] = "inputTint";
constexpr char ca_reduction_amount_id[] = "cameraCAReductionAmount";
constexpr char ca_reduction_details_id[] = "cameraCAReductionDetails";
constexpr char input_enabled_id[] = "inputEnabled";
constexpr char vendor_id_id[] = "inputVendorId";
constexpr char model_id_id[] = "inputModelId";
constexpr char format_id_id[] = "inputFormatId";

// Bits of `features`; the defringe bit also picks the Enabled checkbox's bit of
// `default_enabled`.
constexpr std::uint32_t camera_feature = 0x2;
constexpr std::uint32_t defringe_feature = 0x4;

constexpr double slider_increment = 1.0;

// The hidden strings that remember the chosen camera vendor, model and camera profile.
constexpr std::array<const char*, 3> camera_id_params{vendor_id_id, model_id_id, format_id_id};

bool same_space(const StreamSpace& a, const StreamSpace& b) {
    return a.type == b.type && a.id == b.id;
}

}  // namespace

InputContext::InputContext(std::uint32_t features, std::uint32_t default_enabled,
                           std::shared_ptr<platform::User> user, OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect),
      stream_inputs(std::make_shared<processor::video::StreamInputPlugin>()) {
    if (!effect) {
        return;
    }
    input_enabled = fetch_param<OFX::BooleanParam>(*effect, input_enabled_id);
    ca_reduction_amount = fetch_param<OFX::DoubleParam>(*effect, ca_reduction_amount_id);
    ca_reduction_details = fetch_param<OFX::DoubleParam>(*effect, ca_reduction_details_id);
    source = fetch_param<OFX::StrChoiceParam>(*effect, source_id);
    camera_profile_id = fetch_param<OFX::StringParam>(*effect, format_id_id);
    exposure_comp = fetch_param<OFX::DoubleParam>(*effect, exposure_comp_id);
    if (exposure_comp) {
        exposure_comp->setIsSecret(false);
    }
    temperature = fetch_param<OFX::DoubleParam>(*effect, temperature_id);
    tint = fetch_param<OFX::DoubleParam>(*effect, tint_id);
}

void InputContext::describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                            OFX::ContextEnum) {
    OFX::GroupParamDescriptor* group = define_group_param(
        descriptor, group_name, group_label, group_label, group_long_label, group_label);
    const states::Input& input = defaults().input;

    if (features & camera_feature) {
        OFX::StrChoiceParamDescriptor* choice = define_string_choice_param(
            descriptor, source_id, "Source", "Choose Source Stream", page, group);
        const processor::video::StreamInputPlugin spaces;
        const StreamSpace& default_space = spaces.get_space(-1);
        for (std::size_t index = 0; index < spaces.space_count(); ++index) {
            const StreamSpace& space = spaces.get_space(static_cast<std::int64_t>(index));
            if (same_space(space, default_space)) {
                choice->setDefault(space.id);
            }
            choice->appendOption(space.id, space.name);
        }

        const states::Camera::Exposure& exposure = input.camera.exposure;
        define_double_param(descriptor, exposure_comp_id, "Exposure Comp.",
                            "Camera Exposure Compensation", page, group, exposure.compensation,
                            exposure.min, exposure.max, 1.0 / exposure.delim, true);
        define_double_param(descriptor, temperature_id, "Temperature Comp.",
                            "Source Temperature Compensation", page, group,
                            input.wb.temperature.value, input.wb.temperature.min,
                            input.wb.temperature.max, slider_increment, true);
        define_double_param(descriptor, tint_id, "Tint Comp.", "Source Tint Compensation", page,
                            group, input.wb.tint.value, input.wb.tint.min, input.wb.tint.max,
                            slider_increment, true);
    }

    if (features & defringe_feature) {
        const states::CAReduction& defringe = input.ca_reduction;
        define_double_param(descriptor, ca_reduction_amount_id, "Defringe",
                            "Apply Purple Defringe (Chromatic Aberrations Reduction)", page, group,
                            defringe.amount.value, defringe.amount.min, defringe.amount.max,
                            slider_increment, true);
        define_double_param(descriptor, ca_reduction_details_id, "Defringe Radius",
                            "Apply Purple Defringe (Chromatic Aberrations Details)", page, group,
                            defringe.details.value, defringe.details.min, defringe.details.max,
                            slider_increment, true);
        define_boolean_param(descriptor, input_enabled_id, "Defringe Enabled",
                             (default_enabled & defringe_feature) != 0 || defringe.enabled, page,
                             group);
    }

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

State InputContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (input_enabled) {
        input_enabled->setValue(false);
    }
    state.input.ca_reduction.enabled = false;
    return pass_state(std::move(state));
}

State InputContext::update_state(State state, const double& time) {
    states::Input& input = state.input;
    input.ca_reduction.amount.value =
        ca_reduction_amount ? static_cast<float>(ca_reduction_amount->getValueAtTime(time)) : 0.0f;
    if (ca_reduction_details) {
        input.ca_reduction.details.value =
            static_cast<float>(ca_reduction_details->getValueAtTime(time));
    }
    input.ca_reduction.enabled = input_enabled && input_enabled->getValueAtTime(time);
    if (exposure_comp) {
        input.camera.exposure.compensation =
            static_cast<float>(exposure_comp->getValueAtTime(time)) / input.camera.exposure.delim;
    }
    if (temperature) {
        input.wb.temperature.value = static_cast<float>(temperature->getValueAtTime(time));
    }
    if (tint) {
        input.wb.tint.value = static_cast<float>(tint->getValueAtTime(time));
    }
    input.space = selected_space();
    input.working_space = stream_inputs->get_space(-1);

    if (input.space.type != StreamSpace::camera_type) {
        state.film.compression_enabled = true;
    } else if (user && (!camera_profile_id || camera_profile_id->getValue().empty())) {
        // No camera profile chosen: the film compression stands in for it.
        input.camera.profile.is_exist = false;
        state.film.compression_enabled = true;
    }
    return pass_state(std::move(state));
}

const StreamSpace& InputContext::selected_space() const {
    const std::string id = source ? source->getValue() : std::string();
    return stream_inputs->get_space(stream_inputs->find_by_id(id));
}

}  // namespace talvoren::ofx
