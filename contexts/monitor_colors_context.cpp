/*
 * Offers two diagnostic views as checkboxes and copies them into the `output` flags of the State.
 * The boxes are kept exclusive when the user edits them, in changed_param(), while update_state()
 * copies whatever they hold without checking again.
 */
#include "contexts/monitor_colors_context.h"

#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_values.h"

namespace talvoren::ofx {
namespace {

constexpr char group_name[] = "falseColorGroup";
constexpr char group_label[] = "Monitor";
constexpr char false_colors_id[] = "falseColorEnabled";
constexpr char clipping_colors_id[] = "clippingColorsEnabled";

// Compared with the whole of `default_enabled` in describe(), not masked: 0x2000 alone opens the
// group, whereas 0x2001 leaves it closed.
constexpr std::uint32_t monitor_feature = 0x2000;

}  // namespace

MonitorColorsContext::MonitorColorsContext(std::uint32_t features, std::uint32_t default_enabled,
                                           std::shared_ptr<platform::User> user,
                                           OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect) {
    if (!effect) {
        return;
    }
    false_colors = fetch_param<OFX::BooleanParam>(*effect, false_colors_id);
    clipping_colors = fetch_param<OFX::BooleanParam>(*effect, clipping_colors_id);
}

void MonitorColorsContext::describe(OFX::PageParamDescriptor* page,
                                    OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum) {
    OFX::GroupParamDescriptor* group = define_group_param(
        descriptor, group_name, group_label, group_label, group_label, "Monitor Group");
    // Open only in a plug-in that is the monitor alone.
    group->setOpen(default_enabled == monitor_feature);
    // setLabels() takes the normal, the short and the long label in that order, so narrow layouts
    // can show the shorter text.
    define_boolean_param(descriptor, false_colors_id, "False Color IRE, 16 zones", false, page,
                         group)
        ->setLabels("False Color IRE, 16 zones", "Check False Colors", "Check False Colors");
    define_boolean_param(descriptor, clipping_colors_id, "Clipping Indication", false, page, group);
}

State MonitorColorsContext::disable(State state, const OFX::InstanceChangedArgs&,
                                    const std::string&) {
    // Passes each checkbox together with its State flag, as update_state() would otherwise read a
    // box left on back into the State.
    switch_off(false_colors, state.output.false_colors.enabled);
    switch_off(clipping_colors, state.output.clipping_colors.enabled);
    return pass_state(std::move(state));
}

State MonitorColorsContext::changed_param(State state, const OFX::InstanceChangedArgs& args,
                                          const std::string& name) {
    // The setValue() calls below come back as changes made by the plug-in, and this test ends them
    // here. Both boxes must exist, since either branch reads one and writes the other.
    if (args.reason != OFX::eChangeUserEdit || !false_colors || !clipping_colors) {
        return pass_state(std::move(state));
    }
    // One view at a time: the one the user turned on turns the other off.
    if (name == false_colors_id && false_colors->getValue() && clipping_colors->getValue()) {
        // With clipping on, ticking false colours makes both read true, and clipping goes off.
        // Unticking a box matches neither branch, so both views can be off.
        clipping_colors->setValue(false);
    } else if (name == clipping_colors_id && clipping_colors->getValue() &&
               false_colors->getValue()) {
        false_colors->setValue(false);
    }
    return pass_state(std::move(state));
}

State MonitorColorsContext::update_state(State state, const double&) {
    // A missing checkbox leaves the flag of the State unchanged.
    if (false_colors) {
        state.output.false_colors.enabled = false_colors->getValue();
    }
    if (clipping_colors) {
        state.output.clipping_colors.enabled = clipping_colors->getValue();
    }
    return pass_state(std::move(state));
}

}  // namespace talvoren::ofx
