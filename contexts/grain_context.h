#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contexts/effect_context.h"
#include "contexts/profile_selector.h"
#include "ofxsupport/param_instances.h"
#include "states/grain.h"

namespace talvoren::ofx {

// The film grain section (feature bit 0x100): a preset selector over the grain presets, seven
// sliders, the film type and generator mode lists, two hidden clustering parameters and the
// Enabled checkbox. At every render it fills `grain_options`, from the parameters under
// "custom" and from the chosen preset otherwise; Amount stays visible and is read from its
// slider for every preset.
class GrainContext : public EffectContext {
  public:
    using PresetSource = ProfileSelector<states::Grain>::ListSource;

    // `presets` supplies the preset list; the bundle's grain repository unless a test gives
    // its own.
    GrainContext(std::uint32_t features, std::uint32_t default_enabled,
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
    OFX::DoubleParam* cluster_size = nullptr;
    OFX::BooleanParam* enabled = nullptr;
    OFX::BooleanParam* is_clustered = nullptr;
    ProfileSelector<states::Grain> presets;
};

}  // namespace talvoren::ofx
