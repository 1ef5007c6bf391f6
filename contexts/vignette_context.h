#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contexts/bound_rows.h"
#include "contexts/effect_context.h"
#include "ofxsupport/param_instances.h"
#include "states/vignette.h"

namespace talvoren::ofx {

// The vignette section (feature bit 0x1000): exposure, size, feather and aspect-ratio sliders,
// the centre the host's viewer can drag (with the hidden flag the position overlay raises while
// it drags), the mask view and the Enabled checkbox. At every render it fills
// `vignette_options`; there are no presets. With the film gate on in portrait orientation the
// frame is turned a quarter, and the centre with it.
class VignetteContext : public EffectContext {
  public:
    VignetteContext(std::uint32_t features, std::uint32_t default_enabled,
                    std::shared_ptr<platform::User> user, OFX::ImageEffect* effect);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args,
                  const std::string& name) override;
    State update_state(State state, const double& time) override;

  private:
    BoundRows<states::Vignette> sliders;
    OFX::Double2DParam* position = nullptr;
    OFX::BooleanParam* position_interaction = nullptr;
    OFX::BooleanParam* mask_mode = nullptr;
    OFX::BooleanParam* enabled = nullptr;
};

}  // namespace talvoren::ofx
