#include "contexts/vignette_context.h"

#include <array>
#include <span>
#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"
#include "ofxsupport/exceptions.h"
#include "ofxsupport/ofx_names.h"

namespace talvoren::ofx {
namespace {

using states::Vignette;

constexpr char group_name[] = "vignetteGroup";
constexpr char group_text[] = "Vignette";

constexpr char exposure_id[] = "vignetteExposure";
constexpr char size_id[] = "vignetteGradientSize";
constexpr char feather_id[] = "vignetteGradientFeather";
constexpr char ratio_id[] = "vignetteRatio";
constexpr char interaction_id[] = "vignettePositionInteraction";
constexpr char interaction_label[] = "Interaction";
constexpr char position_id[] = "vignettePosition";
constexpr char position_label[] = "Center";
constexpr char position_hint[] = "Position of Vignette Center";
constexpr char mask_mode_id[] = "vignetteMaskMode";
constexpr char mask_mode_label[] = "Mask Mode";
constexpr char enabled_id[] = "vignetteEnabled";
constexpr char enabled_label[] = "Enabled";

constexpr std::uint32_t vignette_feature = 0x1000;

// The gate's film orientation that turns the frame a quarter.
constexpr std::int32_t portrait_orientation = 1;

// The sliders in page order; the interaction flag comes between feather and ratio.
constexpr std::array<SliderRow<Vignette>, 4> slider_rows{{
    {exposure_id, "Exposure", "Apply Vignette Exposure",
     [](Vignette& v) { return setting_of(v.exposure); }},
    {size_id, "Size", "Apply Vignette Size",
     [](Vignette& v) { return setting_of(v.gradient.inner); }},
    {feather_id, "Feather", "Apply Vignette Feather",
     [](Vignette& v) { return setting_of(v.gradient.outer); }},
    {ratio_id, "Aspect Ratio", "Apply Vignette Aspect Ratio",
     [](Vignette& v) { return setting_of(v.ratio); }},
}};
constexpr std::size_t sliders_before_interaction = 3;

// A checkbox with one text for its three labels whose animation the host decides.
OFX::BooleanParamDescriptor* define_checkbox(OFX::ImageEffectDescriptor& descriptor,
                                             const char* name, const char* label,
                                             bool default_value, OFX::GroupParamDescriptor& group) {
    OFX::BooleanParamDescriptor* param = descriptor.defineBooleanParam(name);
    param->setDefault(default_value);
    param->setLabels(label, label, label);
    param->setEvaluateOnChange(true);
    param->setParent(group);
    return param;
}

// Whether the host draws a handle of its own for the parameter; a host that predates the
// property draws none.
bool host_draws_handle(OFX::Double2DParamDescriptor& param) {
    try {
        return param.getPropertySet().propGetInt(kOfxParamPropHasHostOverlayHandle) != 0;
    } catch (const OFX::Exception::Suite& error) {
        if (error.status() != kOfxStatErrUnknown) {
            throw;
        }
        return false;
    }
}

void add_to_page(OFX::PageParamDescriptor* page, const OFX::ParamDescriptor& param) {
    if (page) {
        page->addChild(param);
    }
}

}  // namespace

VignetteContext::VignetteContext(std::uint32_t features, std::uint32_t default_enabled,
                                 std::shared_ptr<platform::User> user, OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect) {
    if (!effect) {
        return;
    }
    enabled = fetch_param<OFX::BooleanParam>(*effect, enabled_id);
    mask_mode = fetch_param<OFX::BooleanParam>(*effect, mask_mode_id);
    sliders.fetch(*effect, slider_rows);
    position = fetch_param<OFX::Double2DParam>(*effect, position_id);
    position_interaction = fetch_param<OFX::BooleanParam>(*effect, interaction_id);
}

void VignetteContext::describe(OFX::PageParamDescriptor* page,
                               OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum) {
    OFX::GroupParamDescriptor* group =
        define_group_param(descriptor, group_name, group_text, group_text, group_text, group_text);
    const Vignette& vignette = defaults().vignette_options;
    const std::span<const SliderRow<Vignette>> rows(slider_rows);

    define_sliders(descriptor, rows.first(sliders_before_interaction), vignette, page, group);

    OFX::BooleanParamDescriptor* interaction = define_checkbox(
        descriptor, interaction_id, interaction_label, vignette.position.in_progress, *group);
    interaction->setIsSecret(true);
    add_to_page(page, *interaction);

    define_sliders(descriptor, rows.subspan(sliders_before_interaction), vignette, page, group);

    OFX::Double2DParamDescriptor* centre = descriptor.defineDouble2DParam(position_id);
    centre->setLabel(position_label);
    centre->setHint(position_hint);
    centre->setDoubleType(OFX::eDoubleTypeXYAbsolute);
    centre->setDefaultCoordinateSystem(OFX::eCoordinatesNormalised);
    centre->setDefault(vignette.position.coord.x, vignette.position.coord.y);
    centre->setParent(*group);
    if (host_draws_handle(*centre)) {
        centre->getPropertySet().propSetInt(kOfxParamPropUseHostOverlayHandle, 1);
    }
    add_to_page(page, *centre);

    add_to_page(page, *define_checkbox(descriptor, mask_mode_id, mask_mode_label,
                                       vignette.mask_view.mode, *group));
    define_boolean_param(descriptor, enabled_id, enabled_label,
                         (default_enabled & vignette_feature) != 0 || vignette.enabled, page,
                         group);
}

State VignetteContext::disable(State state, const OFX::InstanceChangedArgs&, const std::string&) {
    if (enabled) {
        enabled->setValue(false);
    }
    state.vignette_options.enabled = false;
    return pass_state(std::move(state));
}

State VignetteContext::update_state(State state, const double& time) {
    Vignette& vignette = state.vignette_options;
    // The switches take their current values, not their values at the frame: keys on them have
    // no per-frame effect. Without the Enabled checkbox the mask view cannot be on either.
    vignette.enabled = enabled && enabled->getValue();
    vignette.mask_view.mode = enabled && mask_mode && mask_mode->getValue();
    vignette.position.in_progress =
        position_interaction && position_interaction->getValueAtTime(time);
    sliders.store(vignette, time);
    if (position) {
        double x = 0.0;
        double y = 0.0;
        position->getValueAtTime(time, x, y);
        const states::Overscan& gate = state.overscan;
        if (gate.available && gate.enabled && gate.film_orientation == portrait_orientation) {
            // The gate turns the frame a quarter; the centre turns with it.
            x = std::exchange(y, -x);
        }
        vignette.position.coord = {static_cast<float>(x), static_cast<float>(y)};
    }
    return pass_state(std::move(state));
}

}  // namespace talvoren::ofx
