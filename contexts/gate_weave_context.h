#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contexts/effect_context.h"
#include "contexts/periodic_presets.h"
#include "ofxsupport/param_instances.h"
#include "states/gate_weave.h"

namespace talvoren::ofx {

// The gate weave section (feature bit 0x8000): a preset selector over the gate weave presets,
// the period in frames, the translation and rotation sliders, Impact, Auto Zoom and the Enabled
// checkbox. At every render it fills `gate_weave`, from the parameters under "custom" and from
// the chosen preset otherwise; Impact stays visible and is read from its slider for every
// preset. The frame's transform (`scale`, the translation and `angle`) and `length` are set by
// no parameter.
class GateWeaveContext : public EffectContext {
  public:
    using PresetSource = PeriodicPresets<states::GateWeave>::ListSource;

    // `presets` supplies the preset list; the bundle's gate weave repository unless a test
    // gives its own.
    GateWeaveContext(std::uint32_t features, std::uint32_t default_enabled,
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
    // The rows and Auto Zoom are shown only under "custom".
    void update_sliders_visibility();

    OFX::BooleanParam* keep_size = nullptr;
    OFX::BooleanParam* enabled = nullptr;
    PeriodicPresets<states::GateWeave> presets;
};

}  // namespace talvoren::ofx
