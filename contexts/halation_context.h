#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contexts/effect_context.h"
#include "contexts/profile_selector.h"
#include "ofxsupport/param_instances.h"
#include "states/halation.h"

namespace talvoren::ofx {

// The halation section (feature bit 0x200): a preset selector over the halation presets, nine
// sliders, the mask view and the Enabled checkbox. At every render it fills
// `halation_options`, from the sliders under "custom" and from the chosen preset otherwise;
// "Amplify" stays visible and is read from its slider for every preset. The two exposure
// limits are kept in order: dragging one past the other drags the other along.
//
// `without_defringe` (the plug-in lacks bit 0x400) hides "Blue Comp." and leaves its field to
// the State.
class HalationContext : public EffectContext {
  public:
    using PresetSource = ProfileSelector<states::Halation>::ListSource;

    // `presets` supplies the preset list; the bundle's halation repository unless a test gives
    // its own.
    HalationContext(std::uint32_t features, std::uint32_t default_enabled,
                    std::shared_ptr<platform::User> user, OFX::ImageEffect* effect,
                    bool without_defringe, PresetSource presets = nullptr);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args,
                  const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args,
                        const std::string& name) override;
    State update_state(State state, const double& time) override;

  private:
    // The low limit is never above the high one: the one not being edited follows.
    void keep_limits_ordered(const OFX::InstanceChangedArgs& args, const std::string& name);
    // Greys the mask view out while the section is off.
    void follow_enabled(bool enabled);

    OFX::DoubleParam* low = nullptr;
    OFX::DoubleParam* high = nullptr;
    OFX::BooleanParam* mask_mode = nullptr;
    OFX::BooleanParam* halation_enabled = nullptr;
    ProfileSelector<states::Halation> presets;
    bool without_defringe;
};

}  // namespace talvoren::ofx
