#include "ofxsupport/image.h"

#include "ofxsupport/host_suites.h"
#include "ofxsupport/ofx_image_names.h"
#include "ofxsupport/pixel_enums.h"

namespace OFX {

Image::Image(OfxPropertySetHandle handle) : properties_(handle) {
    try {
        data_ = properties_.propGetPointer(kOfxImagePropData);
        bounds_ = {properties_.propGetInt(kOfxImagePropBounds, 0),
                   properties_.propGetInt(kOfxImagePropBounds, 1),
                   properties_.propGetInt(kOfxImagePropBounds, 2),
                   properties_.propGetInt(kOfxImagePropBounds, 3)};
        row_bytes_ = properties_.propGetInt(kOfxImagePropRowBytes);
        depth_ = mapStrToBitDepthEnum(properties_.propGetString(kOfxImageEffectPropPixelDepth));
        components_ =
            mapStrToPixelComponentEnum(properties_.propGetString(kOfxImageEffectPropComponents));
    } catch (...) {
        // The host lent it; it wants it back even when it is unusable.
        Private::host_suites().image_effect->clipReleaseImage(handle);
        throw;
    }
}

Image::~Image() {
    try {
        Private::host_suites().image_effect->clipReleaseImage(properties_.getHandle());
    } catch (...) {
        // Nothing may leave a destructor; a host that is gone has nothing to release.
    }
}

}  // namespace OFX
