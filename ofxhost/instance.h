#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ofxhost/clip_image.h"
#include "ofxhost/effect.h"
#include "ofxhost/message.h"
#include "ofxhost/overlay.h"
#include "ofxsupport/ofx_core.h"

namespace ofxhost {

class Plugin;

// What one render action asks for.
struct RenderArgs {
    double time = 0.0;
    // The pixels to render, in pixel coordinates.
    OfxRectI window{0, 0, 0, 0};
    OfxPointD scale{1.0, 1.0};
    // CUDA render: every image's data is device memory (kOfxImageEffectPropCudaEnabled). The
    // stream, a cudaStream_t, is passed as kOfxImageEffectPropCudaStream only when set; without
    // one the plug-in works on a stream of its own and finishes before render returns.
    bool cuda_enabled = false;
    void* cuda_stream = nullptr;
};

// A live effect instance. destroy() sends destroy-instance; the destructor sends it when that
// has not happened yet. The plug-in must outlive its instances.
//
// Rendering: give the clips their images with set_clip_image, then render(); or hand each
// render its own images through a render scope (render_scope.h), as render_frame does. A render
// reads and writes the caller's pixels in place; the images the plug-in fetched are all given
// back when the action returns. Renders may come from any number of threads: each takes the lock
// the plug-in's declared render thread safety asks for, so an unsafe plug-in renders one frame
// at a time over all its instances, an instance-safe one one frame at a time per instance, and a
// fully safe one as many as it is given. The clips' own images are shared by the renders of an
// instance, so only one thread at a time may set them and render with them.
class Instance {
  public:
    Instance(Plugin& plugin, std::unique_ptr<Effect> effect);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Effect& effect() { return *effect_; }
    OfxImageEffectHandle handle() { return effect_->handle(); }
    bool alive() const { return alive_; }
    // Throws HostError when already destroyed.
    OfxStatus destroy();

    // Throws HostError for a clip the instance does not have.
    Clip& clip(const std::string& name);
    void set_clip_image(const std::string& clip, const ClipImage& image);
    // From now on the clip has no image: the plug-in's fetches fail.
    void clear_clip_image(const std::string& clip);

    // Sends the render action and returns the plug-in's status. Throws HostError when the
    // instance is destroyed, a stream is given without CUDA, or the plug-in did not describe
    // CUDA render (or CUDA streams, when a stream is given) as supported.
    OfxStatus render(const RenderArgs& args);

    // The project the instance belongs to, in canonical coordinates: its size and extent
    // (offset 0, 0). 1920 x 1080 until set.
    void set_project_size(double width, double height);

    // Describes and creates the overlay the plug-in registered, one per instance; overlay() is
    // it once this answered kOfxStatOK. Throws HostError when the host shows no overlays, the
    // plug-in registered none, or the instance already has one or is destroyed.
    OfxStatus create_overlay();
    // Null without a created overlay. Destroyed before the instance.
    Overlay* overlay() { return overlay_.get(); }

    // The messages the plug-in posted about this instance, in order, and its current
    // persistent message.
    std::vector<Message> messages() const;
    std::optional<Message> persistent_message() const;

  private:
    Plugin& plugin_;
    std::unique_ptr<Effect> effect_;
    std::unique_ptr<Overlay> overlay_;
    bool alive_ = true;
    std::mutex own_render_mutex_;
    // What a render locks: the plug-in's render mutex, own_render_mutex_ or nothing.
    std::mutex* render_mutex_;
};

}  // namespace ofxhost
