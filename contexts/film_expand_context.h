#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contexts/bound_rows.h"
#include "contexts/effect_context.h"
#include "ofxsupport/param_instances.h"
#include "states/film.h"

namespace talvoren::ofx {

// The black and white point expansion (feature bit 0x10): two sliders, the colour mode and the
// Enabled checkbox filling `expand`, always at full impact.
class FilmExpandContext : public EffectContext {
  public:
    FilmExpandContext(std::uint32_t features, std::uint32_t default_enabled,
                      std::shared_ptr<platform::User> user, OFX::ImageEffect* effect);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args,
                  const std::string& name) override;
    State update_state(State state, const double& time) override;

  private:
    BoundRows<states::Expand> sliders;
    OFX::ChoiceParam* color_mode = nullptr;
    OFX::BooleanParam* enabled = nullptr;
};

}  // namespace talvoren::ofx
