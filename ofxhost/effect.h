#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ofxhost/clip_image.h"
#include "ofxhost/param_set.h"
#include "ofxhost/property_set.h"
#include "ofxsupport/ofx_core.h"

namespace ofxhost {

class Host;

// A clip. On an instance its properties also say the pixel depth and components it delivers
// (float RGBA unless changed), that it is connected, and, when defined, whether the host
// renders a thumbnail (kOfxImageClipPropThumbnail). Without an image clipGetImage fails.
struct Clip {
    std::string name;
    PropertySet properties;
    std::optional<ClipImage> image;

    OfxImageClipHandle handle() { return reinterpret_cast<OfxImageClipHandle>(this); }
    static Clip* from_handle(OfxImageClipHandle handle) { return reinterpret_cast<Clip*>(handle); }
};

// describe gets a descriptor; describe-in-context a context descriptor, the only kind that
// defines clips; create-instance an instance.
enum class EffectKind { descriptor, context_descriptor, instance };

// What an OfxImageEffectHandle points to: the effect's properties, parameters and clips.
class Effect {
  public:
    Effect(Host& host, EffectKind kind);
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
    static Effect* from_handle(OfxImageEffectHandle handle) {
        return reinterpret_cast<Effect*>(handle);
    }

    Host& host() { return host_; }
    EffectKind kind() const { return kind_; }
    PropertySet& properties() { return properties_; }
    ParamSet& params() { return params_; }
    const ParamSet& params() const { return params_; }

    // clipDefine: kOfxStatErrExists for a name in use, kOfxStatErrUnsupported outside a
    // context descriptor.
    OfxStatus define_clip(const std::string& name, Clip*& clip);
    Clip* find_clip(const std::string& name);
    const std::vector<std::unique_ptr<Clip>>& clips() const { return clips_; }
    // Copies the clips and parameters of a context descriptor (an instance from its context).
    void copy_clips_and_params(const Effect& context);

  private:
    Host& host_;
    EffectKind kind_;
    PropertySet properties_;
    ParamSet params_;
    std::vector<std::unique_ptr<Clip>> clips_;
};

}  // namespace ofxhost
