#pragma once

#include <cstdint>
#include <memory>

#include "contexts/effect_context.h"
#include "ofxsupport/param_instances.h"

namespace talvoren::ofx {

// The colour chart generator (feature bit 0x80000000): which chart is drawn and whether,
// filling `color_checker`.
class ColorCheckerContext : public EffectContext {
  public:
    ColorCheckerContext(std::uint32_t features, std::uint32_t default_enabled,
                        std::shared_ptr<platform::User> user, OFX::ImageEffect* effect);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State update_state(State state, const double& time) override;

  private:
    OFX::ChoiceParam* chart = nullptr;
    OFX::BooleanParam* enabled = nullptr;
};

}  // namespace talvoren::ofx
