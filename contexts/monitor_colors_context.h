#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contexts/effect_context.h"
#include "ofxsupport/param_instances.h"

namespace talvoren::ofx {

// The false-colour and clipping monitors (feature bit 0x2000): two checkboxes that exclude each
// other, filling the two views' enabled flags of `output`.
class MonitorColorsContext : public EffectContext {
  public:
    MonitorColorsContext(std::uint32_t features, std::uint32_t default_enabled,
                         std::shared_ptr<platform::User> user, OFX::ImageEffect* effect);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args,
                  const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args,
                        const std::string& name) override;
    State update_state(State state, const double& time) override;

  private:
    OFX::BooleanParam* false_colors = nullptr;
    OFX::BooleanParam* clipping_colors = nullptr;
};

}  // namespace talvoren::ofx
