/*
 * Drives one effect instance through its life: images are attached to clips, render actions are
 * sent, an overlay may be created, and destroy-instance is sent once. Requests are checked against
 * the instance's state and the plug-in's descriptor before anything reaches the plug-in, and a
 * misuse throws HostError. What the plug-in itself answers comes back as a status. The lock for
 * renders is chosen at construction and held across the render action.
 */
#include "ofxhost/instance.h"

#include <string>
#include <utility>

#include "ofxhost/host.h"
#include "ofxhost/host_error.h"
#include "ofxhost/plugin.h"
#include "ofxsupport/ofx_image_names.h"
#include "ofxsupport/ofx_names.h"

namespace ofxhost {
namespace {

// Both conditions count: a property that was never described reads as unsupported, and so does any
// text other than exactly "true".
bool described_as_supported(Plugin& plugin, const char* property) {
    const PropertySet& described = plugin.descriptor().properties();
    return described.contains(property) && described.get_string(property) == "true";
}

// An unsafe plug-in's renders share the plug-in's lock, an instance-safe one's the instance's,
// and a fully safe one's none. A value the standard does not name is taken as unsafe.
std::mutex* render_mutex_for(Plugin& plugin, std::mutex& instance_mutex) {
    const PropertySet& described = plugin.descriptor().properties();
    // Without a declaration the strictest choice applies, one lock for all instances of the
    // plug-in.
    if (!described.contains(kOfxImageEffectPluginRenderThreadSafety)) {
        return &plugin.render_mutex();
    }
    const std::string safety = described.get_string(kOfxImageEffectPluginRenderThreadSafety);
    if (safety == kOfxImageEffectRenderFullySafe) {
        return nullptr;
    }
    if (safety == kOfxImageEffectRenderInstanceSafe) {
        return &instance_mutex;
    }
    return &plugin.render_mutex();
}

}  // namespace

// The mutex choice is made once, so the descriptor must already carry the thread safety value.
// own_render_mutex_ is declared before render_mutex_ in the class and therefore exists when its
// address is taken.
Instance::Instance(Plugin& plugin, std::unique_ptr<Effect> effect)
    : plugin_(plugin),
      effect_(std::move(effect)),
      render_mutex_(render_mutex_for(plugin, own_render_mutex_)) {}

Instance::~Instance() {
    // After an explicit destroy() nothing is sent here; the check also keeps destroy() from
    // throwing out of the destructor.
    if (alive_) {
        destroy();
    }
}

OfxStatus Instance::destroy() {
    if (!alive_) {
        throw HostError("the instance of " + plugin_.identifier() + " is already destroyed");
    }
    // The overlay goes first, while the instance it was built on still exists for the plug-in.
    overlay_.reset();
    // Cleared before the call, so a failing action is not sent a second time by the destructor.
    alive_ = false;
    return plugin_.call_action(kOfxActionDestroyInstance, effect_->handle(), nullptr, nullptr);
}

Clip& Instance::clip(const std::string& name) {
    Clip* found = effect_->find_clip(name);
    if (!found) {
        throw HostError("the instance of " + plugin_.identifier() + " has no clip " + name);
    }
    return *found;
}

// Stores the image description in the clip, replacing any earlier one; an unknown clip name throws
// from clip().
void Instance::set_clip_image(const std::string& name, const ClipImage& image) {
    clip(name).image = image;
}

void Instance::clear_clip_image(const std::string& name) {
    clip(name).image.reset();
}

OfxStatus Instance::render(const RenderArgs& args) {
    if (!alive_) {
        throw HostError("the instance of " + plugin_.identifier() + " is destroyed");
    }
    // The checks run before the lock is taken, so a rejected request never waits for another
    // render.
    if (args.cuda_stream && !args.cuda_enabled) {
        throw HostError("a CUDA stream is given to a render without CUDA");
    }
    if (args.cuda_enabled &&
        !described_as_supported(plugin_, kOfxImageEffectPropCudaRenderSupported)) {
        throw HostError(plugin_.identifier() + " does not support CUDA render");
    }
    if (args.cuda_stream &&
        !described_as_supported(plugin_, kOfxImageEffectPropCudaStreamSupported)) {
        throw HostError(plugin_.identifier() + " does not support CUDA streams");
    }
    // The arguments live on this stack frame, so their handle is good only until the action
    // returns.
    PropertySet in_args;
    in_args.define_double(kOfxPropTime, args.time);
    in_args.define_string(kOfxImageEffectPropFieldToRender, kOfxImageFieldNone);
    in_args.define(kOfxImageEffectPropRenderWindow, PropertyType::integer, 4,
                   {args.window.x1, args.window.y1, args.window.x2, args.window.y2});
    in_args.define(kOfxImageEffectPropRenderScale, PropertyType::floating, 2,
                   {args.scale.x, args.scale.y});
    in_args.define_int(kOfxImageEffectPropSequentialRenderStatus, 0);
    in_args.define_int(kOfxImageEffectPropInteractiveRenderStatus, 0);
    in_args.define_int(kOfxImageEffectPropCudaEnabled, args.cuda_enabled ? 1 : 0);
    // Left undefined without a stream, so the plug-in can tell the absence from a null pointer.
    if (args.cuda_stream) {
        in_args.define_pointer(kOfxImageEffectPropCudaStream, args.cuda_stream);
    }
    // Stays empty for a fully safe plug-in. Otherwise it holds the chosen mutex until the action's
    // status has been obtained.
    std::unique_lock<std::mutex> lock;
    if (render_mutex_) {
        lock = std::unique_lock(*render_mutex_);
    }
    return plugin_.call_action(kOfxImageEffectActionRender, effect_->handle(), in_args.handle(),
                               nullptr);
}

void Instance::set_project_size(double width, double height) {
    PropertySet& properties = effect_->properties();
    // Size and extent get the same pair, width at index 0 and height at index 1; for 1920 x 1080
    // both read 1920, 1080.
    for (const char* name : {kOfxImageEffectPropProjectSize, kOfxImageEffectPropProjectExtent}) {
        properties.set(name, 0, width);
        properties.set(name, 1, height);
    }
}

OfxStatus Instance::create_overlay() {
    if (!alive_) {
        throw HostError("the instance of " + plugin_.identifier() + " is destroyed");
    }
    if (overlay_) {
        throw HostError("the instance of " + plugin_.identifier() + " has an overlay already");
    }
    if (effect_->host().properties().get_int(kOfxImageEffectPropSupportsOverlays) == 0) {
        throw HostError("the host shows no overlays");
    }
    // The descriptor holds the overlay's entry point as a plain pointer, hence the cast back to a
    // function pointer below.
    void* entry =
        plugin_.descriptor().properties().get_pointer(kOfxImageEffectPluginPropOverlayInteractV1);
    if (!entry) {
        throw HostError(plugin_.identifier() + " registered no overlay");
    }
    auto overlay =
        std::make_unique<Overlay>(plugin_, *effect_, reinterpret_cast<OfxPluginEntryPoint*>(entry));
    // The overlay is kept only on kOfxStatOK. With another status the local object is dropped and
    // overlay_ stays null, so a later call may try again.
    const OfxStatus status = overlay->create();
    if (status == kOfxStatOK) {
        overlay_ = std::move(overlay);
    }
    return status;
}

// Filtered by the effect handle, with no check of alive_, so messages can still be asked for after
// destroy().
std::vector<Message> Instance::messages() const {
    return effect_->host().messages_of(effect_->handle());
}

std::optional<Message> Instance::persistent_message() const {
    return effect_->host().persistent_message(effect_->handle());
}

}  // namespace ofxhost
