#include "ofxhost/effect.h"
#include "ofxhost/suites.h"

// The describe side of the image-effect suite and the clip lookups. Images, regions and image
// memory are not served yet: those calls answer kOfxStatErrUnsupported.

namespace ofxhost {
namespace {

OfxStatus getPropertySet(OfxImageEffectHandle effect, OfxPropertySetHandle* properties) {
    if (!effect || !properties) {
        return kOfxStatErrBadHandle;
    }
    *properties = Effect::from_handle(effect)->properties().handle();
    return kOfxStatOK;
}

OfxStatus getParamSet(OfxImageEffectHandle effect, OfxParamSetHandle* params) {
    if (!effect || !params) {
        return kOfxStatErrBadHandle;
    }
    *params = Effect::from_handle(effect)->params().handle();
    return kOfxStatOK;
}

OfxStatus clipDefine(OfxImageEffectHandle effect, const char* name,
                     OfxPropertySetHandle* properties) {
    if (!effect || !name) {
        return kOfxStatErrBadHandle;
    }
    Clip* clip = nullptr;
    const OfxStatus status = Effect::from_handle(effect)->define_clip(name, clip);
    if (status == kOfxStatOK && properties) {
        *properties = clip->properties.handle();
    }
    return status;
}

OfxStatus clipGetHandle(OfxImageEffectHandle effect, const char* name, OfxImageClipHandle* clip,
                        OfxPropertySetHandle* properties) {
    if (!effect || !name || !clip) {
        return kOfxStatErrBadHandle;
    }
    Clip* found = Effect::from_handle(effect)->find_clip(name);
    if (!found) {
        return kOfxStatErrUnknown;
    }
    *clip = found->handle();
    if (properties) {
        *properties = found->properties.handle();
    }
    return kOfxStatOK;
}

OfxStatus clipGetPropertySet(OfxImageClipHandle clip, OfxPropertySetHandle* properties) {
    if (!clip || !properties) {
        return kOfxStatErrBadHandle;
    }
    *properties = Clip::from_handle(clip)->properties.handle();
    return kOfxStatOK;
}

OfxStatus clipGetImage(OfxImageClipHandle, OfxTime, const OfxRectD*, OfxPropertySetHandle*) {
    return kOfxStatErrUnsupported;
}

OfxStatus clipReleaseImage(OfxPropertySetHandle) {
    return kOfxStatErrUnsupported;
}

OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle, OfxTime, OfxRectD*) {
    return kOfxStatErrUnsupported;
}

int abort(OfxImageEffectHandle) {
    return 0;
}

OfxStatus imageMemoryAlloc(OfxImageEffectHandle, size_t, OfxImageMemoryHandle*) {
    return kOfxStatErrUnsupported;
}

OfxStatus imageMemoryFree(OfxImageMemoryHandle) {
    return kOfxStatErrUnsupported;
}

OfxStatus imageMemoryLock(OfxImageMemoryHandle, void**) {
    return kOfxStatErrUnsupported;
}

OfxStatus imageMemoryUnlock(OfxImageMemoryHandle) {
    return kOfxStatErrUnsupported;
}

const OfxImageEffectSuiteV1 suite = {getPropertySet,
                                     getParamSet,
                                     clipDefine,
                                     clipGetHandle,
                                     clipGetPropertySet,
                                     clipGetImage,
                                     clipReleaseImage,
                                     clipGetRegionOfDefinition,
                                     abort,
                                     imageMemoryAlloc,
                                     imageMemoryFree,
                                     imageMemoryLock,
                                     imageMemoryUnlock};

}  // namespace

const OfxImageEffectSuiteV1* image_effect_suite() {
    return &suite;
}

}  // namespace ofxhost
