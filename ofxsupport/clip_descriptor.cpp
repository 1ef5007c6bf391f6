#include "ofxsupport/clip_descriptor.h"

#include <utility>

#include "ofxsupport/ofx_names.h"

namespace OFX {

ClipDescriptor::ClipDescriptor(std::string name, OfxPropertySetHandle properties)
    : name_(std::move(name)), properties_(properties) {}

void ClipDescriptor::addSupportedComponent(PixelComponentEnum component) {
    properties_.propSetString(kOfxImageEffectPropSupportedComponents,
                              mapPixelComponentEnumToString(component),
                              properties_.propGetDimension(kOfxImageEffectPropSupportedComponents));
}

void ClipDescriptor::setTemporalClipAccess(bool access) {
    properties_.propSetInt(kOfxImageEffectPropTemporalClipAccess, access ? 1 : 0);
}

void ClipDescriptor::setSupportsTiles(bool tiles) {
    properties_.propSetInt(kOfxImageEffectPropSupportsTiles, tiles ? 1 : 0);
}

void ClipDescriptor::setIsMask(bool mask) {
    properties_.propSetInt(kOfxImageClipPropIsMask, mask ? 1 : 0);
}

}  // namespace OFX
