/*
 * Lets a plug-in's overlay report buffer swaps and redraw requests and reach its interact's
 * properties. Swaps and redraws are just counted on the Interact behind the handle.
 */
#include "ofxhost/overlay.h"
#include "ofxhost/suites.h"

namespace ofxhost {
namespace {

OfxStatus interactSwapBuffers(OfxInteractHandle handle) {
    if (!handle) {
        return kOfxStatErrBadHandle;
    }
    Interact::from_handle(handle)->count_swap();
    return kOfxStatOK;
}

// Nothing is drawn from here; the request shows up as a higher count.
OfxStatus interactRedraw(OfxInteractHandle handle) {
    if (!handle) {
        return kOfxStatErrBadHandle;
    }
    Interact::from_handle(handle)->count_redraw();
    return kOfxStatOK;
}

OfxStatus interactGetPropertySet(OfxInteractHandle handle, OfxPropertySetHandle* properties) {
    if (!handle || !properties) {
        return kOfxStatErrBadHandle;
    }
    *properties = Interact::from_handle(handle)->properties().handle();
    return kOfxStatOK;
}

// Positional, in the member order of OfxInteractSuiteV1.
const OfxInteractSuiteV1 suite = {interactSwapBuffers, interactRedraw, interactGetPropertySet};

}  // namespace

const OfxInteractSuiteV1* interact_suite() {
    return &suite;
}

}  // namespace ofxhost
