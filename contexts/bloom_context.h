#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contexts/effect_context.h"
#include "contexts/profile_selector.h"
#include "ofxsupport/param_instances.h"
#include "states/bloom.h"

namespace talvoren::ofx {

// The bloom section (feature bit 0x800): a preset selector over the bloom presets, eight
// sliders, the mask view and the Enabled checkbox. At every render it fills `bloom_options`,
// from the sliders under "custom" and from the chosen preset otherwise; "Amplify" stays visible
// and is read from its slider for every preset.
class BloomContext : public EffectContext {
  public:
    BloomContext(std::uint32_t features, std::uint32_t default_enabled,
                 std::shared_ptr<platform::User> user, OFX::ImageEffect* effect);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args,
                  const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args,
                        const std::string& name) override;
    State update_state(State state, const double& time) override;

  private:
    // Greys the mask view out while the section is off.
    void follow_enabled(bool enabled);

    OFX::BooleanParam* mask_mode = nullptr;
    OFX::BooleanParam* correction_enabled = nullptr;
    ProfileSelector<states::Bloom> presets;
};

}  // namespace talvoren::ofx
