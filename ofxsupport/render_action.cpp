#include "ofxsupport/render_action.h"

#include "ofxsupport/effect_instance.h"
#include "ofxsupport/exceptions.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/render_arguments.h"

namespace OFX::Private {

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
