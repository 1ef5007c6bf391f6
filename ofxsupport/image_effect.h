#pragma once

#include <string>

#include "ofxsupport/instance_changed_args.h"
#include "ofxsupport/ofx_core.h"
#include "ofxsupport/param_set.h"
#include "ofxsupport/property_set.h"

namespace OFX {

// The base of the plug-in's effect instances. The factory's createInstance makes one on the
// heap; the layer keeps it in the instance's OfxPropInstanceData and deletes it on
// destroy-instance. Instance actions reach it through the dispatcher, which answers
// kOfxStatReplyDefault for every action the instance does not handle. Its parameters are
// fetched through the ParamSet base.
class ImageEffect : public ParamSet {
  public:
    explicit ImageEffect(OfxImageEffectHandle handle);
    virtual ~ImageEffect() = default;
    ImageEffect(const ImageEffect&) = delete;
    ImageEffect& operator=(const ImageEffect&) = delete;

    OfxImageEffectHandle getHandle() const { return handle_; }
    PropertySet& getPropertySet() { return properties_; }

    // The instance-changed actions: a batch of changes opens with beginChanged, reports each
    // changed parameter through changedParam and closes with endChanged.
    virtual void beginChanged(InstanceChangeReason /*reason*/) {}
    virtual void changedParam(const InstanceChangedArgs& /*args*/,
                              const std::string& /*paramName*/) {}
    virtual void endChanged(InstanceChangeReason /*reason*/) {}

  private:
    OfxImageEffectHandle handle_;
    PropertySet properties_;
};

}  // namespace OFX
