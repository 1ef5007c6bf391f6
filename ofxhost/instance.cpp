#include "ofxhost/instance.h"

#include <utility>

#include "ofxhost/host_error.h"
#include "ofxhost/plugin.h"
#include "ofxsupport/ofx_names.h"

namespace ofxhost {

Instance::Instance(Plugin& plugin, std::unique_ptr<Effect> effect)
    : plugin_(plugin), effect_(std::move(effect)) {}

Instance::~Instance() {
    if (alive_) {
        destroy();
    }
}

OfxStatus Instance::destroy() {
    if (!alive_) {
        throw HostError("the instance of " + plugin_.identifier() + " is already destroyed");
    }
    alive_ = false;
    return plugin_.call_action(kOfxActionDestroyInstance, effect_->handle(), nullptr, nullptr);
}

}  // namespace ofxhost
