#include "ofxsupport/image_effect.h"

#include <string>

#include "ofxsupport/exceptions.h"
#include "ofxsupport/host_suites.h"

namespace OFX {

ImageEffect::ImageEffect(OfxImageEffectHandle handle) : handle_(handle) {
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
