#include "ofxsupport/instance_changed.h"

#include "ofxsupport/effect_instance.h"
#include "ofxsupport/exceptions.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/ofx_image_names.h"
#include "ofxsupport/ofx_names.h"
#include "ofxsupport/property_set.h"

namespace OFX::Private {
namespace {

InstanceChangeReason reason_of(const PropertySet& args) {
    const std::string reason = args.propGetString(kOfxPropChangeReason);
    if (reason == kOfxChangeUserEdited) {
        return eChangeUserEdit;
    }
    if (reason == kOfxChangePluginEdited) {
        return eChangePluginEdit;
    }
    if (reason == kOfxChangeTime) {
        return eChangeTime;
    }
    throw Exception::Suite(kOfxStatErrValue, "unknown change reason \"" + reason + "\"");
}

}  // namespace

bool is_instance_changed_action(const std::string& action) {
    return action == kOfxActionBeginInstanceChanged || action == kOfxActionInstanceChanged ||
           action == kOfxActionEndInstanceChanged;
}

OfxStatus dispatch_instance_changed(const std::string& action, OfxImageEffectHandle effect,
                                    OfxPropertySetHandle inArgs) {
    const PropertySet args(inArgs);
    if (action == kOfxActionBeginInstanceChanged) {
        instance_of(effect).beginChanged(reason_of(args));
    } else if (action == kOfxActionEndInstanceChanged) {
        instance_of(effect).endChanged(reason_of(args));
    } else {
        if (args.propGetString(kOfxPropType) != kOfxTypeParameter) {
            return kOfxStatReplyDefault;
        }
        InstanceChangedArgs changed;
        changed.reason = reason_of(args);
        changed.time = args.propGetDouble(kOfxPropTime);
        changed.renderScale = {args.propGetDouble(kOfxImageEffectPropRenderScale, 0),
                               args.propGetDouble(kOfxImageEffectPropRenderScale, 1)};
        instance_of(effect).changedParam(changed, args.propGetString(kOfxPropName));
    }
    return kOfxStatOK;
}

}  // namespace OFX::Private
