#pragma once

#include "ofxsupport/ofx_core.h"
#include "ofxsupport/property_set.h"

namespace OFX {

// The base of the plug-in's effect instances. The factory's createInstance makes one on the
// heap; the layer keeps it in the instance's OfxPropInstanceData and deletes it on
// destroy-instance. Instance actions reach it through the dispatcher, which answers
// kOfxStatReplyDefault for every action the instance does not handle.
class ImageEffect {
  public:
    explicit ImageEffect(OfxImageEffectHandle handle);
    virtual ~ImageEffect() = default;
    ImageEffect(const ImageEffect&) = delete;
    ImageEffect& operator=(const ImageEffect&) = delete;

    OfxImageEffectHandle getHandle() const { return handle_; }
    PropertySet& getPropertySet() { return properties_; }

  private:
    OfxImageEffectHandle handle_;
    PropertySet properties_;
};

}  // namespace OFX
