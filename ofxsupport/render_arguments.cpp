#include "ofxsupport/render_arguments.h"

#include "ofxsupport/ofx_image_names.h"
#include "ofxsupport/ofx_names.h"
#include "ofxsupport/optional_property.h"
#include "ofxsupport/property_set.h"

namespace OFX::Private {

RenderArguments read_render_arguments(OfxPropertySetHandle in_args) {
    const PropertySet args(in_args);
    RenderArguments read;
    read.time = args.propGetDouble(kOfxPropTime);
    read.renderScale = {args.propGetDouble(kOfxImageEffectPropRenderScale, 0),
                        args.propGetDouble(kOfxImageEffectPropRenderScale, 1)};
    read.renderWindow = {args.propGetInt(kOfxImageEffectPropRenderWindow, 0),
                         args.propGetInt(kOfxImageEffectPropRenderWindow, 1),
                         args.propGetInt(kOfxImageEffectPropRenderWindow, 2),
                         args.propGetInt(kOfxImageEffectPropRenderWindow, 3)};
    read.isEnabledCudaRender =
        read_optional([&] { return args.propGetInt(kOfxImageEffectPropCudaEnabled); }, 0) != 0;
    if (read.isEnabledCudaRender) {
        read.pCudaStream =
            read_optional([&] { return args.propGetPointer(kOfxImageEffectPropCudaStream); },
                          static_cast<void*>(nullptr));
    }
    return read;
}

}  // namespace OFX::Private
