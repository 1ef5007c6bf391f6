#include "ofxsupport/image_effect_descriptor.h"

#include "ofxsupport/exceptions.h"
#include "ofxsupport/host_suites.h"
#include "ofxsupport/ofx_names.h"

namespace OFX {
namespace {

void check(OfxStatus status, const std::string& what) {
    if (status != kOfxStatOK) {
        throw Exception::Suite(status, what + " failed with status " + std::to_string(status));
    }
}

int append_index(const PropertySet& properties, const char* name) {
    return properties.propGetDimension(name);
}

}  // namespace

ImageEffectDescriptor::ImageEffectDescriptor(OfxImageEffectHandle handle) : handle_(handle) {
    const Private::HostSuites suites = Private::host_suites();
    OfxPropertySetHandle properties = nullptr;
    check(suites.image_effect->getPropertySet(handle, &properties), "getPropertySet");
    properties_ = PropertySet(properties);
    check(suites.image_effect->getParamSet(handle, &param_set_), "getParamSet");
}

void ImageEffectDescriptor::setVersion(int major, int minor, int micro, int build,
                                       const std::string& versionLabel) {
    int index = 0;
    for (int part : {major, minor, micro, build}) {
        properties_.propSetInt(kOfxPropVersion, part, index++, Optional::yes);
    }
    properties_.propSetString(kOfxPropVersionLabel, versionLabel, 0, Optional::yes);
}

void ImageEffectDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                      const std::string& longLabel) {
    properties_.propSetString(kOfxPropLabel, label);
    properties_.propSetString(kOfxPropShortLabel, shortLabel, 0, Optional::yes);
    properties_.propSetString(kOfxPropLongLabel, longLabel, 0, Optional::yes);
}

void ImageEffectDescriptor::setPluginGrouping(const std::string& grouping) {
    properties_.propSetString(kOfxImageEffectPluginPropGrouping, grouping);
}

void ImageEffectDescriptor::setPluginDescription(const std::string& description) {
    properties_.propSetString(kOfxPropPluginDescription, description, 0, Optional::yes);
}

void ImageEffectDescriptor::addSupportedContext(ContextEnum context) {
    properties_.propSetString(kOfxImageEffectPropSupportedContexts, mapContextEnumToString(context),
                              append_index(properties_, kOfxImageEffectPropSupportedContexts));
}

void ImageEffectDescriptor::addSupportedBitDepth(BitDepthEnum depth) {
    properties_.propSetString(kOfxImageEffectPropSupportedPixelDepths,
                              mapBitDepthEnumToString(depth),
                              append_index(properties_, kOfxImageEffectPropSupportedPixelDepths));
}

void ImageEffectDescriptor::setSingleInstance(bool single) {
    properties_.propSetInt(kOfxImageEffectPluginPropSingleInstance, single ? 1 : 0);
}

void ImageEffectDescriptor::setHostFrameThreading(bool hostThreading) {
    properties_.propSetInt(kOfxImageEffectPluginPropHostFrameThreading, hostThreading ? 1 : 0);
}

void ImageEffectDescriptor::setTemporalClipAccess(bool access) {
    properties_.propSetInt(kOfxImageEffectPropTemporalClipAccess, access ? 1 : 0);
}

void ImageEffectDescriptor::setRenderTwiceAlways(bool twice) {
    properties_.propSetInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways, twice ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsMultipleClipPARs(bool multiple) {
    properties_.propSetInt(kOfxImageEffectPropSupportsMultipleClipPARs, multiple ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsMultiResolution(bool multiple) {
    properties_.propSetInt(kOfxImageEffectPropSupportsMultiResolution, multiple ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsTiles(bool tiles) {
    properties_.propSetInt(kOfxImageEffectPropSupportsTiles, tiles ? 1 : 0);
}

void ImageEffectDescriptor::setRenderThreadSafety(RenderSafetyEnum safety) {
    properties_.propSetString(kOfxImageEffectPluginRenderThreadSafety,
                              mapRenderSafetyEnumToString(safety));
}

void ImageEffectDescriptor::setSupportsCudaRender(bool supported) {
    properties_.propSetString(kOfxImageEffectPropCudaRenderSupported, supported ? "true" : "false",
                              0, Optional::yes);
}

void ImageEffectDescriptor::setSupportsCudaStream(bool supported) {
    properties_.propSetString(kOfxImageEffectPropCudaStreamSupported, supported ? "true" : "false",
                              0, Optional::yes);
}

void ImageEffectDescriptor::setNoSpatialAwareness(bool none) {
    properties_.propSetString(kOfxImageEffectPropNoSpatialAwareness, none ? "true" : "false", 0,
                              Optional::yes);
}

void ImageEffectDescriptor::setOverlayInteractDescriptor(EffectOverlayDescriptor* descriptor) {
    overlay_.reset(descriptor);
    properties_.propSetPointer(kOfxImageEffectPluginPropOverlayInteractV1,
                               reinterpret_cast<void*>(overlay_->getMainEntry()));
}

ClipDescriptor* ImageEffectDescriptor::defineClip(const std::string& name) {
    if (auto found = clips_.find(name); found != clips_.end()) {
        return found->second.get();
    }
    OfxPropertySetHandle properties = nullptr;
    check(Private::host_suites().image_effect->clipDefine(handle_, name.c_str(), &properties),
          "clipDefine of \"" + name + "\"");
    auto& clip = clips_[name];
    clip = std::make_unique<ClipDescriptor>(name, properties);
    return clip.get();
}

template <class DescriptorT>
DescriptorT* ImageEffectDescriptor::define_param(const std::string& name, const char* type) {
    if (auto found = params_.find(name); found != params_.end()) {
        if (auto* same = dynamic_cast<DescriptorT*>(found->second.get())) {
            return same;
        }
        throw Exception::Suite(kOfxStatErrExists,
                               "parameter \"" + name + "\" is already defined with another type");
    }
    OfxPropertySetHandle properties = nullptr;
    check(
        Private::host_suites().parameter->paramDefine(param_set_, type, name.c_str(), &properties),
        "paramDefine of \"" + name + "\" (" + type + ")");
    auto descriptor = std::make_unique<DescriptorT>(name, properties);
    DescriptorT* result = descriptor.get();
    params_[name] = std::move(descriptor);
    return result;
}

GroupParamDescriptor* ImageEffectDescriptor::defineGroupParam(const std::string& name) {
    return define_param<GroupParamDescriptor>(name, kOfxParamTypeGroup);
}

PageParamDescriptor* ImageEffectDescriptor::definePageParam(const std::string& name) {
    return define_param<PageParamDescriptor>(name, kOfxParamTypePage);
}

PushButtonParamDescriptor* ImageEffectDescriptor::definePushButtonParam(const std::string& name) {
    return define_param<PushButtonParamDescriptor>(name, kOfxParamTypePushButton);
}

DoubleParamDescriptor* ImageEffectDescriptor::defineDoubleParam(const std::string& name) {
    return define_param<DoubleParamDescriptor>(name, kOfxParamTypeDouble);
}

Double2DParamDescriptor* ImageEffectDescriptor::defineDouble2DParam(const std::string& name) {
    return define_param<Double2DParamDescriptor>(name, kOfxParamTypeDouble2D);
}

IntParamDescriptor* ImageEffectDescriptor::defineIntParam(const std::string& name) {
    return define_param<IntParamDescriptor>(name, kOfxParamTypeInteger);
}

BooleanParamDescriptor* ImageEffectDescriptor::defineBooleanParam(const std::string& name) {
    return define_param<BooleanParamDescriptor>(name, kOfxParamTypeBoolean);
}

ChoiceParamDescriptor* ImageEffectDescriptor::defineChoiceParam(const std::string& name) {
    return define_param<ChoiceParamDescriptor>(name, kOfxParamTypeChoice);
}

StrChoiceParamDescriptor* ImageEffectDescriptor::defineStrChoiceParam(const std::string& name) {
    return define_param<StrChoiceParamDescriptor>(name, kOfxParamTypeStrChoice);
}

StringParamDescriptor* ImageEffectDescriptor::defineStringParam(const std::string& name) {
    return define_param<StringParamDescriptor>(name, kOfxParamTypeString);
}

}  // namespace OFX
