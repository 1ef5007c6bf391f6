/*
 * Exposes the opacity of the finished look as a single slider: describe() takes its range from the
 * default State, and update_state() writes its value at the render time into `output.opacity`.
 */
#include "contexts/output_context.h"

#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"

namespace talvoren::ofx {
namespace {

constexpr char group_name[] = "outputGroup";
constexpr char group_label[] = "Output";
constexpr char impact_id[] = "outputImpact";

}  // namespace

OutputContext::OutputContext(std::uint32_t features, std::uint32_t default_enabled,
                             std::shared_ptr<platform::User> user, OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect) {
    // Without an effect `impact` stays null, which update_state() treats as full impact.
    if (effect) {
        impact = fetch_param<OFX::DoubleParam>(*effect, impact_id);
    }
}

void OutputContext::describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                             OFX::ContextEnum) {
    OFX::GroupParamDescriptor* group = define_group_param(descriptor, group_name, group_label,
                                                          group_label, group_label, "Output Group");
    group->setOpen(false);
    // Value and limits come from the same record that update_state() fills, so slider and State
    // share one range.
    const states::RangedValue& opacity = defaults().output.opacity;
    define_double_param(descriptor, impact_id, "Total Impact",
                        "Apply global film impact correction", page, group, opacity.value,
                        opacity.min, opacity.max, 1.0, true);
}

State OutputContext::update_state(State state, const double& time) {
    // A reference into `state`, so the assignment below changes the record that is then passed on.
    states::RangedValue& opacity = state.output.opacity;
    // Without the slider the film look applies in full.
    opacity.value = impact ? static_cast<float>(impact->getValueAtTime(time)) : opacity.max;
    return pass_state(std::move(state));
}

}  // namespace talvoren::ofx
