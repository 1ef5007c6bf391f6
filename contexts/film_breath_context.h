#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contexts/effect_context.h"
#include "contexts/periodic_presets.h"
#include "ofxsupport/param_instances.h"
#include "states/film_breath.h"

namespace talvoren::ofx {

// The film breath section (feature bit 0x4000): a preset selector over the film breath presets,
// the period in frames, the exposure, contrast and colour sliders, Impact and the Enabled
// checkbox. At every render it fills `film_breath`, from the parameters under "custom" and from
// the chosen preset otherwise; Impact stays visible and is read from its slider for every
// preset. No parameter sets `length`.
class FilmBreathContext : public EffectContext {
  public:
    using PresetSource = PeriodicPresets<states::FilmBreath>::ListSource;

    // `presets` supplies the preset list; the bundle's film breath repository unless a test
    // gives its own.
    FilmBreathContext(std::uint32_t features, std::uint32_t default_enabled,
                      std::shared_ptr<platform::User> user, OFX::ImageEffect* effect,
                      PresetSource presets = nullptr);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args,
                  const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args,
                        const std::string& name) override;
    State update_state(State state, const double& time) override;

  private:
    OFX::BooleanParam* enabled = nullptr;
    PeriodicPresets<states::FilmBreath> presets;
};

}  // namespace talvoren::ofx
