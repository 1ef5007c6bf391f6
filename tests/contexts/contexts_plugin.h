#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ofx/context_set.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/instance_changed_args.h"
#include "states/state.h"

// A plug-in linked into the test that carries the parameter contexts of a feature mask and
// calls them as the plug-in's core does: describe from describe-in-context, disable when
// "allDisableButton" is pressed, changed_param on every change, update_state at render.

namespace contexts_test {

// The plug-in's own mask: the input section with defringe, and the bloom.
inline constexpr char plugin_id[] = "test.contexts";
// The input section with the camera compensations too.
inline constexpr char camera_plugin_id[] = "test.contexts.camera";
// The plug-in's mask, with "bloomFalloff" an integer and "bloomCorrectionEnabled" a double.
inline constexpr char mistyped_plugin_id[] = "test.contexts.mistyped";
inline constexpr std::uint32_t default_enabled = 0x800;

struct Change {
    std::string name;
    OFX::InstanceChangeReason reason;

    bool operator==(const Change&) const = default;
};

class ContextsInstance : public OFX::ImageEffect {
  public:
    ContextsInstance(OfxImageEffectHandle handle, std::uint32_t features);

    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override;
    // The State the render at `time` would use.
    talvoren::State render(double time);

    talvoren::State current_state;
    std::vector<Change> changes;

  private:
    talvoren::ofx::ContextSlots slots;
    std::vector<std::shared_ptr<talvoren::ofx::EffectContext>> contexts;
};

}  // namespace contexts_test
