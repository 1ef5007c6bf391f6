#include "ofxsupport/effect_instance.h"

#include <string>

#include "ofxsupport/exceptions.h"
#include "ofxsupport/host_suites.h"
#include "ofxsupport/ofx_names.h"

namespace OFX::Private {

PropertySet effect_properties(OfxImageEffectHandle effect) {
    OfxPropertySetHandle properties = nullptr;
    const OfxStatus status = host_suites().image_effect->getPropertySet(effect, &properties);
    if (status != kOfxStatOK) {
        throw Exception::Suite(status,
                               "getPropertySet failed with status " + std::to_string(status));
    }
    return PropertySet(properties);
}

ImageEffect& instance_of(OfxImageEffectHandle effect) {
    auto* instance =
        static_cast<ImageEffect*>(effect_properties(effect).propGetPointer(kOfxPropInstanceData));
    if (!instance) {
        throw Exception::Suite(kOfxStatErrBadHandle, "the effect has no instance");
    }
    return *instance;
}

}  // namespace OFX::Private
