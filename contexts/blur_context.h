#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contexts/bound_rows.h"
#include "contexts/effect_context.h"
#include "ofxsupport/param_instances.h"
#include "states/output.h"

namespace talvoren::ofx {

// The per-channel blur (feature bit 0x40000000): three radii, which the gang keeps equal, and
// the Enabled and Legacy checkboxes filling `blur`.
class BlurContext : public EffectContext {
  public:
    BlurContext(std::uint32_t features, std::uint32_t default_enabled,
                std::shared_ptr<platform::User> user, OFX::ImageEffect* effect);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args,
                        const std::string& name) override;
    State update_state(State state, const double& time) override;

  private:
    OFX::BooleanParam* enabled = nullptr;
    OFX::BooleanParam* legacy = nullptr;
    OFX::BooleanParam* gang = nullptr;
    BoundRows<states::Blur> radii;
};

}  // namespace talvoren::ofx
