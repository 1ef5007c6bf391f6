/*
 * Implements the C functions a plug-in calls to reach its effect's properties, parameters, clips
 * and images, and publishes them as one suite table. Each working function checks its handles,
 * turns them back into host objects with from_handle, and writes the answer through an out
 * parameter. A clip is defined or looked up by name first, and its handle then serves for fetching
 * images. A fetched image stays registered in lent_images until clipReleaseImage hands the same
 * property set back. The functions keep no state of their own.
 */
#include "ofxhost/effect.h"
#include "ofxhost/lent_images.h"
#include "ofxhost/render_scope.h"
#include "ofxhost/suites.h"

// The image-effect suite: properties, parameters, clips and their images. Image memory is not
// served: those calls answer kOfxStatErrUnsupported.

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
    // The properties argument is optional and so is not part of this check.
    if (!effect || !name) {
        return kOfxStatErrBadHandle;
    }
    Clip* clip = nullptr;
    const OfxStatus status = Effect::from_handle(effect)->define_clip(name, clip);
    // Reads clip only after a successful definition; on failure the caller's handle is left as it
    // was.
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
    // An unknown name is told apart from a null argument, and neither out parameter is written.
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

// A clip delivers one image for every time (the render's, else its own); a clip without one
// answers kOfxStatFailed, as for a time with no frame.
OfxStatus clipGetImage(OfxImageClipHandle clip, OfxTime, const OfxRectD*,
                       OfxPropertySetHandle* image) {
    if (!clip || !image) {
        return kOfxStatErrBadHandle;
    }
    const Clip& held = *Clip::from_handle(clip);
    // The lookup is shared with clipGetRegionOfDefinition, so both answer from the same choice of
    // image.
    const ClipImage* delivered = delivered_image(held);
    if (!delivered) {
        return kOfxStatFailed;
    }
    *image = lend_image(held, *delivered);
    return kOfxStatOK;
}

// Giving back erases the lent entry, so a second release of the same handle finds nothing and
// answers kOfxStatErrBadHandle, as null does.
OfxStatus clipReleaseImage(OfxPropertySetHandle image) {
    return image && give_back_image(image) ? kOfxStatOK : kOfxStatErrBadHandle;
}

OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle clip, OfxTime, OfxRectD* bounds) {
    if (!clip || !bounds) {
        return kOfxStatErrBadHandle;
    }
    const ClipImage* delivered = delivered_image(*Clip::from_handle(clip));
    if (!delivered) {
        return kOfxStatFailed;
    }
    // The region is the image's pixel bounds with no scaling: bounds of 0, 0, 1920, 1080 become
    // 0.0, 0.0, 1920.0, 1080.0. The casts are required because braces reject an implicit int to
    // double narrowing.
    const OfxRectI& pixels = delivered->bounds;
    *bounds = {static_cast<double>(pixels.x1), static_cast<double>(pixels.y1),
               static_cast<double>(pixels.x2), static_cast<double>(pixels.y2)};
    return kOfxStatOK;
}

// Zero means carry on, so a plug-in polling this during a render is never asked to stop.
int abort(OfxImageEffectHandle) {
    return 0;
}

// The out handle is left unwritten, so a caller has to look at the status before using it.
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

// The entries are matched by position, so their order must follow the members of
// OfxImageEffectSuiteV1.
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

// The table has static storage, so a plug-in may keep the pointer between actions.
const OfxImageEffectSuiteV1* image_effect_suite() {
    return &suite;
}

}  // namespace ofxhost
