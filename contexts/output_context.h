#pragma once

#include <cstdint>
#include <memory>

#include "contexts/effect_context.h"
#include "ofxsupport/param_instances.h"

namespace talvoren::ofx {

// The total impact of the film look (feature bit 0x10000): one slider for `output.opacity`.
class OutputContext : public EffectContext {
  public:
    OutputContext(std::uint32_t features, std::uint32_t default_enabled,
                  std::shared_ptr<platform::User> user, OFX::ImageEffect* effect);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State update_state(State state, const double& time) override;

  private:
    OFX::DoubleParam* impact = nullptr;
};

}  // namespace talvoren::ofx
