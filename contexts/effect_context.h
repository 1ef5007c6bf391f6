#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "ofxsupport/enums.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/image_effect_descriptor.h"
#include "ofxsupport/instance_changed_args.h"
#include "ofxsupport/param_descriptors.h"
#include "src/film/user.h"
#include "states/state.h"

namespace talvoren::ofx {

class Interaction;

// The base of the parameter contexts: one per effect section, which defines the section's
// parameters, reacts to their changes and writes their values into the State. A context built
// without an effect instance (by the factory) serves describe only; one built with an instance
// fetches its parameters by name. The State travels by value: each operation after describe
// returns the State to use next, and the base bodies hand it back unchanged.
class EffectContext {
  public:
    EffectContext(std::uint32_t features, std::uint32_t default_enabled,
                  std::shared_ptr<platform::User> user, OFX::ImageEffect* effect)
        : effect(effect),
          features(features),
          default_enabled(default_enabled),
          user(std::move(user)) {}
    EffectContext(const EffectContext&) = delete;
    EffectContext& operator=(const EffectContext&) = delete;

    // Defines the context's parameters as children of the page (skipped when null).
    virtual void describe(OFX::PageParamDescriptor* /*page*/,
                          OFX::ImageEffectDescriptor& /*descriptor*/,
                          OFX::ContextEnum /*context*/) {}
    // Switches the section off: its Enabled parameter and its record's enabled flag.
    virtual State disable(State state, const OFX::InstanceChangedArgs& /*args*/,
                          const std::string& /*name*/) {
        return pass_state(std::move(state));
    }
    // The State after a parameter change.
    virtual State changed_param(State state, const OFX::InstanceChangedArgs& /*args*/,
                                const std::string& /*name*/) {
        return pass_state(std::move(state));
    }
    // Reloads the choice lists after a profile download.
    virtual State refresh_lists(State state, const OFX::InstanceChangedArgs& /*args*/,
                                const std::string& /*name*/) {
        return pass_state(std::move(state));
    }
    // The State with the parameter values at the render's frame time.
    virtual State update_state(State state, const double& /*time*/) {
        return pass_state(std::move(state));
    }
    // The process-wide default State the sliders take their defaults and ranges from.
    virtual const State& defaults() { return default_state(); }
    virtual ~EffectContext() = default;

    // The effect instance this context belongs to, as the plug-in's instance; null for a
    // describe-only context or an effect of another type. Defined beside the instance class,
    // in the OpenFX layer above this library.
    Interaction* get_interaction() const;

  protected:
    // The identity every override starts from.
    static State pass_state(State state) { return state; }

    OFX::ImageEffect* effect;  // not owned; null for describe-only contexts
    std::uint32_t features;
    std::uint32_t default_enabled;  // sections whose Enabled checkbox defaults to on
    std::shared_ptr<platform::User> user;
};

}  // namespace talvoren::ofx
