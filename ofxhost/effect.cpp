/*
 * Builds up an effect's clips and parameters and carries them from a context descriptor into
 * another effect. define_clip adds clips one at a time, and copy_clips_and_params later replaces
 * the target's clips with copies of its own. Each clip sits behind a unique_ptr, because its
 * address serves as its handle and must not move when the vector grows.
 */
#include "ofxhost/effect.h"

#include "ofxhost/host.h"
#include "ofxhost/property_defaults.h"
#include "ofxsupport/ofx_image_names.h"

namespace ofxhost {

Effect::Effect(Host& host, EffectKind kind)
    : host_(host), kind_(kind), params_(kind != EffectKind::instance, host.options()) {}

OfxStatus Effect::define_clip(const std::string& name, Clip*& clip) {
    if (kind_ != EffectKind::context_descriptor) {
        return kOfxStatErrUnsupported;
    }
    if (find_clip(name)) {
        return kOfxStatErrExists;
    }
    auto defined = std::make_unique<Clip>();
    defined->name = name;
    define_clip_properties(defined->properties, name);
    defined->properties.forget(host_.options().unknown_properties);
    // Taken before the move below, which leaves `defined` null.
    clip = defined.get();
    clips_.push_back(std::move(defined));
    return kOfxStatOK;
}

Clip* Effect::find_clip(const std::string& name) {
    for (const auto& clip : clips_) {
        if (clip->name == name) {
            return clip.get();
        }
    }
    return nullptr;
}

void Effect::copy_clips_and_params(const Effect& context) {
    // This destroys the effect's present clips, so pointers and handles to them must not be used
    // afterwards.
    clips_.clear();
    for (const auto& source : context.clips_) {
        // The source's image is not copied: a new clip starts without one.
        auto copy = std::make_unique<Clip>();
        copy->name = source->name;
        copy->properties.copy_from(source->properties);
        copy->properties.define_string(kOfxImageEffectPropPixelDepth, kOfxBitDepthFloat);
        copy->properties.define_string(kOfxImageEffectPropComponents, kOfxImageComponentRGBA);
        copy->properties.define_string(kOfxImageEffectPropPreMultiplication,
                                       kOfxImagePreMultiplied);
        copy->properties.define_double(kOfxImagePropPixelAspectRatio, 1.0);
        copy->properties.define_int(kOfxImageClipPropConnected, 1);
        clips_.push_back(std::move(copy));
    }
    params_.copy_from(context.params_);
}

}  // namespace ofxhost
