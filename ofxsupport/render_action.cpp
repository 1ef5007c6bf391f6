#include "ofxsupport/render_action.h"

#include <string>

#include "ofxsupport/exceptions.h"
#include "ofxsupport/host_suites.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/ofx_names.h"
#include "ofxsupport/property_set.h"
#include "ofxsupport/render_arguments.h"

namespace OFX::Private {
namespace {

ImageEffect& instance_of(OfxImageEffectHandle effect) {
    OfxPropertySetHandle properties = nullptr;
    const OfxStatus status = host_suites().image_effect->getPropertySet(effect, &properties);
    if (status != kOfxStatOK) {
        throw Exception::Suite(status,
                               "getPropertySet failed with status " + std::to_string(status));
    }
    auto* instance =
        static_cast<ImageEffect*>(PropertySet(properties).propGetPointer(kOfxPropInstanceData));
    if (!instance) {
        throw Exception::Suite(kOfxStatErrBadHandle, "the effect has no instance");
    }
    return *instance;
}

}  // namespace

OfxStatus render_action(OfxImageEffectHandle effect, OfxPropertySetHandle in_args) {
    try {
        ImageEffect& instance = instance_of(effect);
        instance.render(read_render_arguments(in_args));
    } catch (const Exception::Suite& error) {
        return error.status();
    }
    return kOfxStatOK;
}

}  // namespace OFX::Private
