#include "ofxsupport/clip.h"

#include <utility>

#include "ofxsupport/exceptions.h"
#include "ofxsupport/host_suites.h"
#include "ofxsupport/ofx_image_names.h"
#include "ofxsupport/ofx_names.h"
#include "ofxsupport/optional_property.h"
#include "ofxsupport/pixel_enums.h"

namespace OFX {

Clip::Clip(std::string name, OfxImageClipHandle handle, OfxPropertySetHandle properties)
    : name_(std::move(name)), handle_(handle), properties_(properties) {}

BitDepthEnum Clip::getPixelDepth() const {
    return mapStrToBitDepthEnum(properties_.propGetString(kOfxImageEffectPropPixelDepth));
}

PixelComponentEnum Clip::getPixelComponents() const {
    return mapStrToPixelComponentEnum(properties_.propGetString(kOfxImageEffectPropComponents));
}

bool Clip::isThumbnail() const {
    return Private::read_optional(
               [&] { return properties_.propGetInt(kOfxImageClipPropThumbnail); }, 0) != 0;
}

std::unique_ptr<Image> Clip::fetchImage(double time) {
    OfxPropertySetHandle image = nullptr;
    const OfxStatus status =
        Private::host_suites().image_effect->clipGetImage(handle_, time, nullptr, &image);
    if (status == kOfxStatFailed) {
        return nullptr;
    }
    if (status != kOfxStatOK) {
        throw Exception::Suite(status, "clipGetImage of the clip " + name_ +
                                           " failed with status " + std::to_string(status));
    }
    if (!image) {
        throw Exception::Suite(kOfxStatErrBadHandle,
                               "clipGetImage of the clip " + name_ + " gave no image");
    }
    return std::make_unique<Image>(image);
}

}  // namespace OFX
