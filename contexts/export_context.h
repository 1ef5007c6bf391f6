#pragma once

#include <cstdint>
#include <memory>

#include "contexts/effect_context.h"
#include "ofxsupport/param_instances.h"

namespace talvoren::ofx {

// The lookup-table export (feature bit 0x20000): the table size, whether the input transform
// is left out, and the button the core answers by starting the export tool.
class ExportContext : public EffectContext {
  public:
    ExportContext(std::uint32_t features, std::uint32_t default_enabled,
                  std::shared_ptr<platform::User> user, OFX::ImageEffect* effect);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State update_state(State state, const double& time) override;

  private:
    OFX::PushButtonParam* export_button = nullptr;
    OFX::ChoiceParam* size = nullptr;
    OFX::BooleanParam* disable_input_transform = nullptr;
};

}  // namespace talvoren::ofx
