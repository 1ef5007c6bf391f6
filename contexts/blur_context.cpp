#include "contexts/blur_context.h"

#include <array>
#include <utility>

#include "contexts/param_definitions.h"
#include "contexts/param_fetch.h"
#include "contexts/param_rows.h"

namespace talvoren::ofx {
namespace {

using states::Blur;

constexpr char group_name[] = "blurGroup";
constexpr char group_label[] = "Blur";
constexpr char enabled_id[] = "blurEnabled";
constexpr char legacy_id[] = "blurLegacy";
constexpr char gang_id[] = "blurGang";

// The plug-in that is the blur alone has it on by default.
constexpr std::uint32_t blur_only = 0x40000000;

constexpr std::array<SliderRow<Blur>, 3> radius_rows{{
    {"blurRRadius", "Red Radius", "Apply Blur Red Channel",
     [](Blur& b) { return setting_of(b.red_radius); }},
    {"blurGRadius", "Green Radius", "Apply Blur Green Channel",
     [](Blur& b) { return setting_of(b.green_radius); }},
    {"blurBRadius", "Blue Radius", "Apply Blur Blue Channel",
     [](Blur& b) { return setting_of(b.blue_radius); }},
}};

}  // namespace

BlurContext::BlurContext(std::uint32_t features, std::uint32_t default_enabled,
                         std::shared_ptr<platform::User> user, OFX::ImageEffect* effect)
    : EffectContext(features, default_enabled, std::move(user), effect) {
    if (!effect) {
        return;
    }
    enabled = fetch_param<OFX::BooleanParam>(*effect, enabled_id);
    legacy = fetch_param<OFX::BooleanParam>(*effect, legacy_id);
    gang = fetch_param<OFX::BooleanParam>(*effect, gang_id);
    radii.fetch(*effect, radius_rows);
}

void BlurContext::describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                           OFX::ContextEnum) {
    OFX::GroupParamDescriptor* group = define_group_param(descriptor, group_name, group_label,
                                                          group_label, group_label, group_label);
    group->setOpen(true);
    const Blur& blur = defaults().blur;
    define_sliders(descriptor, radius_rows, blur, page, group);
    define_boolean_param(descriptor, gang_id, "Gang", blur.gang, page, group);
    define_boolean_param(descriptor, enabled_id, "Enabled",
                         default_enabled == blur_only || blur.enabled, page, group);
    define_boolean_param(descriptor, legacy_id, "Legacy", blur.legacy, page, group);
}

State BlurContext::changed_param(State state, const OFX::InstanceChangedArgs& args,
                                 const std::string& name) {
    if (args.reason != OFX::eChangeUserEdit || !gang || !gang->getValue()) {
        return pass_state(std::move(state));
    }
    std::array<OFX::DoubleParam*, radius_rows.size()> channels{};
    for (std::size_t i = 0; i < radius_rows.size(); ++i) {
        channels[i] = radii.slider(radius_rows[i].id);
        if (!channels[i]) {
            return pass_state(std::move(state));
        }
    }
    std::array<double, radius_rows.size()> values{};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        values[i] = channels[i]->getValueAtTime(args.time);
    }
    if (values[0] == values[1] && values[1] == values[2]) {
        return pass_state(std::move(state));
    }
    for (std::size_t edited = 0; edited < channels.size(); ++edited) {
        if (name != radius_rows[edited].id) {
            continue;
        }
        for (std::size_t i = 0; i < channels.size(); ++i) {
            if (i != edited) {
                channels[i]->setValue(values[edited]);
            }
        }
    }
    return pass_state(std::move(state));
}

State BlurContext::update_state(State state, const double& time) {
    Blur& blur = state.blur;
    radii.store(blur, time);
    if (gang) {
        blur.gang = gang->getValue();
    }
    if (enabled) {
        blur.enabled = enabled->getValue();
    }
    if (legacy) {
        blur.legacy = legacy->getValue();
    }
    return pass_state(std::move(state));
}

}  // namespace talvoren::ofx
