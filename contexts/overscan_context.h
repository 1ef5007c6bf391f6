#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contexts/bound_rows.h"
#include "contexts/effect_context.h"
#include "ofxsupport/param_instances.h"
#include "states/overscan.h"

namespace talvoren::ofx {

// The overscan section (feature bit 0x200000): the frame inside a film gate as a film scanner
// sees it. The user picks the gate type and its shape from the gate catalogue, the perforation
// mode and film orientation, the scanner exposure, the gate's scale, lens zoom, offset and
// defocus, a static or changing gate and a flip. At every render it fills `overscan`.
class OverscanContext : public EffectContext {
  public:
    OverscanContext(std::uint32_t features, std::uint32_t default_enabled,
                    std::shared_ptr<platform::User> user, OFX::ImageEffect* effect);

    void describe(OFX::PageParamDescriptor* page, OFX::ImageEffectDescriptor& descriptor,
                  OFX::ContextEnum context) override;
    State disable(State state, const OFX::InstanceChangedArgs& args,
                  const std::string& name) override;
    State changed_param(State state, const OFX::InstanceChangedArgs& args,
                        const std::string& name) override;
    State update_state(State state, const double& time) override;

  private:
    // Every gate of the catalogue; the default gate becomes the default (and the value of an
    // empty selector).
    void rebuild_gate_list();
    // The variants of the gate; the first becomes default and value.
    void rebuild_shape_list(const std::string& gate_id);

    BoundRows<states::Overscan> rows;
    OFX::ChoiceParam* perforation = nullptr;
    OFX::ChoiceParam* orientation = nullptr;
    OFX::DoubleParam* exposure = nullptr;
    OFX::BooleanParam* static_gate = nullptr;
    OFX::BooleanParam* flip = nullptr;
    OFX::BooleanParam* enabled = nullptr;
    OFX::StrChoiceParam* gate_selector = nullptr;
    OFX::StrChoiceParam* shape_selector = nullptr;
};

}  // namespace talvoren::ofx
