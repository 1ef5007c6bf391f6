#pragma once

#include <map>
#include <memory>
#include <string>

#include "ofxsupport/clip_descriptor.h"
#include "ofxsupport/enums.h"
#include "ofxsupport/interact.h"
#include "ofxsupport/param_descriptors.h"
#include "ofxsupport/property_set.h"

namespace OFX {

// The effect descriptor handed to describe and describe-in-context. It owns the clip and
// parameter descriptors it defines; a second definition of a name returns the first one (a
// different parameter type under the same name throws kOfxStatErrExists).
class ImageEffectDescriptor {
  public:
    explicit ImageEffectDescriptor(OfxImageEffectHandle handle);
    ImageEffectDescriptor(const ImageEffectDescriptor&) = delete;
    ImageEffectDescriptor& operator=(const ImageEffectDescriptor&) = delete;

    OfxImageEffectHandle getHandle() const { return handle_; }
    PropertySet& getPropertySet() { return properties_; }

    void setVersion(int major, int minor, int micro, int build, const std::string& versionLabel);
    void setLabels(const std::string& label, const std::string& shortLabel,
                   const std::string& longLabel);
    void setPluginGrouping(const std::string& grouping);
    void setPluginDescription(const std::string& description);
    void addSupportedContext(ContextEnum context);
    void addSupportedBitDepth(BitDepthEnum depth);
    void setSingleInstance(bool single);
    void setHostFrameThreading(bool hostThreading);
    void setTemporalClipAccess(bool access);
    void setRenderTwiceAlways(bool twice);
    void setSupportsMultipleClipPARs(bool multiple);
    void setSupportsMultiResolution(bool multiple);
    void setSupportsTiles(bool tiles);
    void setRenderThreadSafety(RenderSafetyEnum safety);
    // The CUDA and spatial-awareness properties are newer than the rest: a host that does not
    // know them skips them.
    void setSupportsCudaRender(bool supported);
    void setSupportsCudaStream(bool supported);
    void setNoSpatialAwareness(bool none);

    // Registers the effect's overlay (OfxImageEffectPluginPropOverlayInteractV1): its main
    // entry. Takes ownership of the descriptor.
    void setOverlayInteractDescriptor(EffectOverlayDescriptor* descriptor);

    ClipDescriptor* defineClip(const std::string& name);

    GroupParamDescriptor* defineGroupParam(const std::string& name);
    PageParamDescriptor* definePageParam(const std::string& name);
    PushButtonParamDescriptor* definePushButtonParam(const std::string& name);
    DoubleParamDescriptor* defineDoubleParam(const std::string& name);
    Double2DParamDescriptor* defineDouble2DParam(const std::string& name);
    IntParamDescriptor* defineIntParam(const std::string& name);
    BooleanParamDescriptor* defineBooleanParam(const std::string& name);
    ChoiceParamDescriptor* defineChoiceParam(const std::string& name);
    StrChoiceParamDescriptor* defineStrChoiceParam(const std::string& name);
    StringParamDescriptor* defineStringParam(const std::string& name);

  private:
    template <class DescriptorT>
    DescriptorT* define_param(const std::string& name, const char* type);

    OfxImageEffectHandle handle_;
    PropertySet properties_;
    OfxParamSetHandle param_set_ = nullptr;
    std::map<std::string, std::unique_ptr<ClipDescriptor>> clips_;
    std::map<std::string, std::unique_ptr<ParamDescriptor>> params_;
    std::unique_ptr<EffectOverlayDescriptor> overlay_;
};

}  // namespace OFX
