#include "ofxsupport/image_effect.h"

#include <string>

#include "ofxsupport/exceptions.h"
#include "ofxsupport/host_suites.h"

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

}  // namespace OFX
