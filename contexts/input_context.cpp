#include "contexts/input_context.h"

#include <array>
#include <cstdint>
#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"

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
    sliders.fetch(*effect, defringe_sliders);
    source = fetch_param<OFX::StrChoiceParam>(*effect, source_id);
    camera_profile_id = fetch_param<OFX::StringParam>(*effect, format_id_id);
    sliders.fetch(*effect, camera_sliders);
    if (OFX::DoubleParam* exposure_comp = sliders.slider(exposure_comp_id)) {
        exposure_comp->setIsSecret(false);
    }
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
            if (same_space(space, default_space)) {
                choice->setDefault(space.id);
            }
            choice->appendOption(space.id, space.name);
        }

        define_sliders(descriptor, camera_sliders, input, page, group);
    }

    if (features & defringe_feature) {
        define_sliders(descriptor, defringe_sliders, input, page, group);
        define_boolean_param(
            descriptor, input_enabled_id, input_enabled_label,
            (default_enabled & defringe_feature) != 0 || input.ca_reduction.enabled, page, group);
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
    Input& input = state.input;
    sliders.store(input, time);
    if (!sliders.slider(ca_reduction_amount_id)) {
        input.ca_reduction.amount.value = 0.0f;
    }
    if (sliders.slider(exposure_comp_id)) {
        // The record keeps the exposure slider's value divided by delim.
        input.camera.exposure.compensation /= input.camera.exposure.delim;
    }
    input.ca_reduction.enabled = input_enabled && input_enabled->getValueAtTime(time);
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
