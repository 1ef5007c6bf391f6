#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contexts/bound_rows.h"
#include "contexts/effect_context.h"
#include "ofxsupport/param_instances.h"
#include "processor/stream_input_plugin.h"
#include "states/stream_space.h"

namespace talvoren::ofx {

// The input section (feature bit 0x1): with bit 0x2 the source colour space and the camera
// exposure, temperature and tint compensations, with bit 0x4 the defringe sliders and their
// Enabled checkbox, and always three hidden strings that remember the chosen camera. At every
// render it fills the State's `input` record. It has no preset selector.
class InputContext : public EffectContext {
  public:
    InputContext(std::uint32_t features, std::uint32_t default_enabled,
                 std::shared_ptr<platform::User> user, OFX::ImageEffect* effect);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args,
                  const std::string& name) override;
    State update_state(State state, const double& time) override;

  private:
    // The space the source choice names; the list's default space when it names none or the
    // choice is missing.
    const StreamSpace& selected_space() const;

    OFX::BooleanParam* input_enabled = nullptr;
    OFX::StrChoiceParam* source = nullptr;
    OFX::StringParam* camera_profile_id = nullptr;
    BoundRows<states::Input> sliders;
    std::shared_ptr<processor::video::StreamInputPlugin> stream_inputs;
};

}  // namespace talvoren::ofx
