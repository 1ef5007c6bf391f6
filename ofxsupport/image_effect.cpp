#include "ofxsupport/image_effect.h"

#include <string>

#include "ofxsupport/exceptions.h"
#include "ofxsupport/host_suites.h"
#include "ofxsupport/ofx_names.h"

namespace OFX {

namespace {

OfxParamSetHandle param_set_of(OfxImageEffectHandle handle) {
    OfxParamSetHandle params = nullptr;
    const OfxStatus status = Private::host_suites().image_effect->getParamSet(handle, &params);
    if (status != kOfxStatOK) {
        throw Exception::Suite(status, "getParamSet of an effect instance failed with status " +
                                           std::to_string(status));
    }
    return params;
}

}  // namespace

ImageEffect::ImageEffect(OfxImageEffectHandle handle)
    : ParamSet(param_set_of(handle)), handle_(handle) {
    OfxPropertySetHandle properties = nullptr;
    const OfxStatus status =
        Private::host_suites().image_effect->getPropertySet(handle, &properties);
    if (status != kOfxStatOK) {
        throw Exception::Suite(status, "getPropertySet of an effect instance failed with status " +
                                           std::to_string(status));
    }
    properties_ = PropertySet(properties);
}

Clip* ImageEffect::fetchClip(const std::string& name) {
    if (auto kept = clips_.find(name); kept != clips_.end()) {
        return kept->second.get();
    }
    OfxImageClipHandle clip = nullptr;
    OfxPropertySetHandle properties = nullptr;
    const OfxStatus status = Private::host_suites().image_effect->clipGetHandle(
        handle_, name.c_str(), &clip, &properties);
    if (status != kOfxStatOK) {
        throw Exception::Suite(status, "clipGetHandle of the clip " + name +
                                           " failed with status " + std::to_string(status));
    }
    auto fetched = std::make_unique<Clip>(name, clip, properties);
    Clip* result = fetched.get();
    clips_.emplace(name, std::move(fetched));
    return result;
}

void ImageEffect::beginEditBlock(const std::string& name) {
    const OfxStatus status =
        Private::host_suites().parameter->paramEditBegin(getParamSetHandle(), name.c_str());
    if (status != kOfxStatOK) {
        throw Exception::Suite(
            status, "paramEditBegin of " + name + " failed with status " + std::to_string(status));
    }
}

void ImageEffect::endEditBlock() {
    const OfxStatus status = Private::host_suites().parameter->paramEditEnd(getParamSetHandle());
    if (status != kOfxStatOK) {
        throw Exception::Suite(status, "paramEditEnd failed with status " + std::to_string(status));
    }
}

OfxPointD ImageEffect::getProjectSize() const {
    return {properties_.propGetDouble(kOfxImageEffectPropProjectSize, 0),
            properties_.propGetDouble(kOfxImageEffectPropProjectSize, 1)};
}

OfxStatus ImageEffect::sendMessage(Message::MessageTypeEnum type, const std::string& id,
                                   const std::string& message) noexcept {
    return Private::post_message(handle_, type, id, message);
}

}  // namespace OFX
