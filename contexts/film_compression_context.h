#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contexts/bound_rows.h"
#include "contexts/effect_context.h"
#include "ofxsupport/param_instances.h"
#include "states/film.h"

namespace talvoren::ofx {

// Film compression of the highlights (feature bit 0x40000): four sliders and the Enabled
// checkbox filling `film_compression`. Without the bit in the mask the group stays empty.
class FilmCompressionContext : public EffectContext {
  public:
    FilmCompressionContext(std::uint32_t features, std::uint32_t default_enabled,
                           std::shared_ptr<platform::User> user, OFX::ImageEffect* effect);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args,
                  const std::string& name) override;
    State update_state(State state, const double& time) override;

  private:
    BoundRows<states::FilmCompression> sliders;
    OFX::BooleanParam* enabled = nullptr;
};

}  // namespace talvoren::ofx
