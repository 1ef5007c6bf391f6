/*
 * Turns viewer events into calls of the plug-in's overlay entry point. The public event methods
 * pick an action name and go through view, pen or key, which build a fresh argument set, then
 * through send_event, which insists on a live interact, and end in send, where the entry is
 * called. create and destroy use send directly, because alive_ is false while their actions run.
 * Whatever the action, send afterwards has the parameter values set by the plug-in reported to the
 * instance.
 */
#include "ofxhost/overlay.h"

#include <cmath>

#include "ofxhost/host.h"
#include "ofxhost/host_error.h"
#include "ofxhost/param_edits.h"
#include "ofxhost/plugin.h"
#include "ofxsupport/ofx_image_names.h"
#include "ofxsupport/ofx_names.h"

namespace ofxhost {

Overlay::Overlay(Plugin& plugin, Effect& instance, OfxPluginEntryPoint* entry)
    : plugin_(plugin), instance_(instance), entry_(entry) {
    PropertySet& properties = interact_.properties();
    // These are defined before any action is sent, so the plug-in can reach the effect instance
    // from the interact as early as create-instance. Only interact_ gets them, not descriptor_.
    properties.define_pointer(kOfxPropEffectInstance, instance.handle());
    properties.define_pointer(kOfxPropInstanceData, nullptr);
    properties.define(kOfxInteractPropSlaveToParam, PropertyType::string, 0, {});
}

Overlay::~Overlay() {
    // destroy throws when the overlay is not alive, and an exception leaving a destructor would
    // end the program. The status of the action is dropped here.
    if (alive_) {
        destroy();
    }
}

OfxStatus Overlay::create() {
    const OfxStatus described = send(kOfxActionDescribe, descriptor_, nullptr);
    if (described != kOfxStatOK && described != kOfxStatReplyDefault) {
        return described;
    }
    const OfxStatus status = send(kOfxActionCreateInstance, interact_, nullptr);
    // Only kOfxStatOK brings the overlay to life. After any other status, events throw and the
    // destructor sends nothing.
    alive_ = status == kOfxStatOK;
    return status;
}

OfxStatus Overlay::destroy() {
    if (!alive_) {
        throw HostError("the overlay of " + plugin_.identifier() + " is not alive");
    }
    // Cleared before the call, so destroy-instance is sent at most once even when the action fails
    // or throws.
    alive_ = false;
    return send(kOfxActionDestroyInstance, interact_, nullptr);
}

OfxStatus Overlay::send(const char* action, Interact& target, PropertySet* in_args) {
    Host& host = instance_.host();
    ActingHost acting(&host);
    // The observer is optional and runs before the entry, so it sees the arguments as the plug-in
    // will receive them. in_args is null for describe, create-instance and destroy-instance.
    if (host.options().observe_action) {
        host.options().observe_action(action, target.handle(), in_args);
    }
    const OfxStatus status =
        entry_(action, target.handle(), in_args ? in_args->handle() : nullptr, nullptr);
    // The caller gets the plug-in's own status for the action; a failure while the edits are being
    // reported does not change it.
    report_instance_edits_after(plugin_, instance_, status);
    return status;
}

OfxStatus Overlay::send_event(const char* action, PropertySet& in_args) {
    if (!alive_) {
        throw HostError("the overlay of " + plugin_.identifier() + " is not alive");
    }
    return send(action, interact_, &in_args);
}

void Overlay::define_view_args(PropertySet& in_args, const ViewEvent& event) {
    in_args.define_pointer(kOfxPropEffectInstance, instance_.handle());
    in_args.define_double(kOfxPropTime, event.time);
    in_args.define(kOfxImageEffectPropRenderScale, PropertyType::floating, 2,
                   {event.scale.x, event.scale.y});
    in_args.define(kOfxInteractPropPixelScale, PropertyType::floating, 2, {1.0, 1.0});
    in_args.define(kOfxInteractPropBackgroundColour, PropertyType::floating, 3, {0.0, 0.0, 0.0});
}

OfxStatus Overlay::view(const char* action, const ViewEvent& event) {
    PropertySet in_args;
    define_view_args(in_args, event);
    return send_event(action, in_args);
}

OfxStatus Overlay::draw(const ViewEvent& event) {
    return view(kOfxInteractActionDraw, event);
}

// Pressure is 1.0 for pen down and motion and 0.0 for pen up.
OfxStatus Overlay::pen(const char* action, const ViewEvent& event, double pressure) {
    PropertySet in_args;
    define_view_args(in_args, event);
    in_args.define(kOfxInteractPropPenPosition, PropertyType::floating, 2,
                   {event.position.x, event.position.y});
    // The view shows the project at the render scale, one pixel per scaled canonical unit.
    const auto viewport = [](double canonical, double scale) {
        // lround rounds halves away from zero: canonical 101 at scale 0.5 is 50.5 and becomes
        // pixel 51, and -101 becomes -51.
        return static_cast<int>(std::lround(canonical * scale));
    };
    in_args.define(
        kOfxInteractPropPenViewportPosition, PropertyType::integer, 2,
        {viewport(event.position.x, event.scale.x), viewport(event.position.y, event.scale.y)});
    in_args.define_double(kOfxInteractPropPenPressure, pressure);
    return send_event(action, in_args);
}

OfxStatus Overlay::pen_motion(const ViewEvent& event) {
    return pen(kOfxInteractActionPenMotion, event, 1.0);
}

OfxStatus Overlay::pen_down(const ViewEvent& event) {
    return pen(kOfxInteractActionPenDown, event, 1.0);
}

OfxStatus Overlay::pen_up(const ViewEvent& event) {
    return pen(kOfxInteractActionPenUp, event, 0.0);
}

OfxStatus Overlay::key(const char* action, int symbol, const std::string& text,
                       const ViewEvent& event) {
    PropertySet in_args;
    define_view_args(in_args, event);
    in_args.define_int(kOfxPropKeySym, symbol);
    in_args.define_string(kOfxPropKeyString, text);
    return send_event(action, in_args);
}

OfxStatus Overlay::key_down(int symbol, const std::string& text, const ViewEvent& event) {
    return key(kOfxInteractActionKeyDown, symbol, text, event);
}

OfxStatus Overlay::key_up(int symbol, const std::string& text, const ViewEvent& event) {
    return key(kOfxInteractActionKeyUp, symbol, text, event);
}

OfxStatus Overlay::key_repeat(int symbol, const std::string& text, const ViewEvent& event) {
    return key(kOfxInteractActionKeyRepeat, symbol, text, event);
}

OfxStatus Overlay::gain_focus(const ViewEvent& event) {
    return view(kOfxInteractActionGainFocus, event);
}

OfxStatus Overlay::lose_focus(const ViewEvent& event) {
    return view(kOfxInteractActionLoseFocus, event);
}

}  // namespace ofxhost
