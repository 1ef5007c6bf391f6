/*
 * Offers a chart list and an on/off checkbox, and at each render copies the two into the State's
 * color_checker record. describe defines the parameters and the constructor fetches them from a
 * live instance by the same id constants. update_state copes with parameters that are missing, so
 * it works on a context built without an instance too.
 */
#include "contexts/color_checker_context.h"

#include <algorithm>
#include <string>
#include <utility>

#include "assets/colour_charts.h"
#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_values.h"
#include "states/header_constants.h"

namespace talvoren::ofx {
namespace {

constexpr char group_name[] = "cc_Group";
constexpr char chart_id[] = "cc_Selector";
constexpr char chart_label[] = "CC Type";
constexpr char enabled_id[] = "cc_Enabled";

}  // namespace

ColorCheckerContext::ColorCheckerContext(std::uint32_t features, std::uint32_t default_enabled,
                                         std::shared_ptr<platform::User> user,
                                         OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect) {
    // Without an instance both pointers stay null, and update_state takes its null branches.
    if (!effect) {
        return;
    }
    chart = fetch_param<OFX::ChoiceParam>(*effect, chart_id);
    enabled = fetch_param<OFX::BooleanParam>(*effect, enabled_id);
}

void ColorCheckerContext::describe(OFX::PageParamDescriptor* page,
                                   OFX::ImageEffectDescriptor& descriptor, OFX::ContextEnum) {
    constexpr char label[] = "Color Checker Generator";
    OFX::GroupParamDescriptor* group =
        define_group_param(descriptor, group_name, label, label, label, "Color Checker Group");
    group->setOpen(true);
    OFX::ChoiceParamDescriptor* selector =
        define_choice_param(descriptor, chart_id, chart_label, chart_label, page, group);
    selector->setAnimates(false);
    // An option's position in this list is the index that update_state stores as the chart, so the
    // order of the labels matters.
    for (const std::string& option : states::color_chart_labels) {
        selector->appendOption(option);
    }
    define_boolean_param(descriptor, enabled_id, "Enabled", defaults().color_checker.enabled, page,
                         group);
}

State ColorCheckerContext::update_state(State state, const double& time) {
    states::ColorChecker& checker = state.color_checker;
    // Only an index with a chart behind it is taken.
    const std::size_t charts = std::min(states::color_chart_labels.size(), colour_chart_count);
    // With no selector the chart is reset to 0, while a refused index leaves the chart already in
    // the State. With 5 labels and 4 charts, for example, the limit is 4 and index 4 is refused.
    if (!chart) {
        checker.chart = 0;
    } else if (const auto index = chosen_index(*chart, time, charts)) {
        checker.chart = static_cast<std::int32_t>(*index);
    }
    // Without the checkbox the incoming flag is kept, not cleared.
    if (enabled) {
        checker.enabled = enabled->getValue();
    }
    return pass_state(std::move(state));
}

}  // namespace talvoren::ofx
