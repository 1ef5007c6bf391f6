/*
 * Runs a viewer overlay on behalf of the host: an action string arriving at interact_main_entry is
 * matched in dispatch and turned into a call on a C++ object. Creation stores that object's
 * address in the interact's own kOfxPropInstanceData property; later draw, pen, key and focus
 * actions read it back, and destruction deletes the object and clears the property. No table of
 * instances is kept here, so a create action has to come before the events. Helpers report trouble
 * by throwing, and the entry point converts the exception to a status.
 */
#include "ofxsupport/interact.h"

#include <memory>
#include <new>
#include <string>

#include "ofxsupport/effect_instance.h"
#include "ofxsupport/exceptions.h"
#include "ofxsupport/host_suites.h"
#include "ofxsupport/ofx_image_names.h"
#include "ofxsupport/ofx_names.h"

namespace OFX {
namespace {

const OfxInteractSuiteV1& interact_suite() {
    const OfxInteractSuiteV1* suite = Private::host_suites().interact;
    if (!suite) {
        throw Exception::HostInadequate("host lacks the suite OfxInteractSuite version 1");
    }
    return *suite;
}

// Anything but kOfxStatOK throws, even kOfxStatReplyDefault (14). A redraw answered with 9 gives
// the text "interactRedraw failed with status 9".
void check(OfxStatus status, const char* call) {
    if (status != kOfxStatOK) {
        throw Exception::Suite(status,
                               std::string(call) + " failed with status " + std::to_string(status));
    }
}

PropertySet interact_properties(OfxInteractHandle handle) {
    OfxPropertySetHandle properties = nullptr;
    check(interact_suite().interactGetPropertySet(handle, &properties), "interactGetPropertySet");
    return PropertySet(properties);
}

OfxInteractHandle interact_handle(const void* handle) {
    if (!handle) {
        throw Exception::Suite(kOfxStatErrBadHandle, "the action has no interact handle");
    }
    // The entry point's C signature passes a const void*, while the suite's functions take the
    // mutable handle type, so const is dropped here; the pointer is not read through.
    return static_cast<OfxInteractHandle>(const_cast<void*>(handle));
}

OfxPointD point_of(const PropertySet& args, const char* name) {
    return {args.propGetDouble(name, 0), args.propGetDouble(name, 1)};
}

// ArgsT needs time and renderScale members. Fields that a derived struct adds keep their defaults
// until the caller fills them, as read_pen_args does.
template <class ArgsT>
ArgsT read_args(const PropertySet& args) {
    ArgsT read;
    read.time = args.propGetDouble(kOfxPropTime);
    read.renderScale = point_of(args, kOfxImageEffectPropRenderScale);
    return read;
}

PenArgs read_pen_args(const PropertySet& args) {
    PenArgs read = read_args<PenArgs>(args);
    read.penPosition = point_of(args, kOfxInteractPropPenPosition);
    return read;
}

KeyArgs read_key_args(const PropertySet& args) {
    KeyArgs read = read_args<KeyArgs>(args);
    read.keySymbol = args.propGetInt(kOfxPropKeySym);
    read.keyString = args.propGetString(kOfxPropKeyString);
    return read;
}

void create_instance(EffectOverlayDescriptor& descriptor, OfxInteractHandle handle) {
    PropertySet properties = interact_properties(handle);
    auto* effect =
        static_cast<OfxImageEffectHandle>(properties.propGetPointer(kOfxPropEffectInstance));
    if (!effect) {
        throw Exception::Suite(kOfxStatErrBadHandle, "the interact names no effect instance");
    }
    // Holds the new overlay until its address is stored: if propSetPointer throws, the object is
    // deleted. Releasing earlier would leak it then, and not releasing at all would leave the
    // property pointing at a deleted object.
    std::unique_ptr<OverlayInteract> made(
        descriptor.createInstance(handle, &Private::instance_of(effect)));
    if (!made) {
        throw Exception::Suite(kOfxStatFailed, "the descriptor made no overlay");
    }
    properties.propSetPointer(kOfxPropInstanceData, made.get());
    made.release();
}

Interact& instance_of(OfxInteractHandle handle) {
    auto* instance =
        static_cast<Interact*>(interact_properties(handle).propGetPointer(kOfxPropInstanceData));
    if (!instance) {
        throw Exception::Suite(kOfxStatErrBadHandle, "the interact has no instance");
    }
    return *instance;
}

void destroy_instance(OfxInteractHandle handle) {
    PropertySet properties = interact_properties(handle);
    // Does not use instance_of, which throws on null: deleting a null pointer does nothing, so an
    // interact without an instance is accepted. The property is cleared so that a later lookup
    // finds null, not the deleted address.
    delete static_cast<Interact*>(properties.propGetPointer(kOfxPropInstanceData));
    properties.propSetPointer(kOfxPropInstanceData, nullptr);
}

OfxStatus handled(bool result) {
    return result ? kOfxStatOK : kOfxStatReplyDefault;
}

OfxStatus dispatch(EffectOverlayDescriptor& descriptor, const std::string& action,
                   const void* handle, OfxPropertySetHandle inArgs) {
    if (action == kOfxActionDescribe) {
        descriptor.describe();
        return kOfxStatOK;
    }
    if (action == kOfxActionCreateInstance) {
        create_instance(descriptor, interact_handle(handle));
        return kOfxStatOK;
    }
    if (action == kOfxActionDestroyInstance) {
        destroy_instance(interact_handle(handle));
        return kOfxStatOK;
    }
    const PropertySet args(inArgs);
    // Looks the instance up only when a branch calls it, so an unknown action reaches
    // kOfxStatReplyDefault without needing a handle.
    const auto instance = [handle]() -> Interact& { return instance_of(interact_handle(handle)); };
    if (action == kOfxInteractActionDraw) {
        return handled(instance().draw(read_args<DrawArgs>(args)));
    }
    if (action == kOfxInteractActionPenMotion) {
        return handled(instance().penMotion(read_pen_args(args)));
    }
    if (action == kOfxInteractActionPenDown) {
        return handled(instance().penDown(read_pen_args(args)));
    }
    if (action == kOfxInteractActionPenUp) {
        return handled(instance().penUp(read_pen_args(args)));
    }
    if (action == kOfxInteractActionKeyDown) {
        return handled(instance().keyDown(read_key_args(args)));
    }
    if (action == kOfxInteractActionKeyUp) {
        return handled(instance().keyUp(read_key_args(args)));
    }
    if (action == kOfxInteractActionKeyRepeat) {
        return handled(instance().keyRepeat(read_key_args(args)));
    }
    // Focus handlers return nothing, so the answer is kOfxStatOK even when the overlay does not
    // override them.
    if (action == kOfxInteractActionGainFocus) {
        instance().gainFocus(read_args<FocusArgs>(args));
        return kOfxStatOK;
    }
    if (action == kOfxInteractActionLoseFocus) {
        instance().loseFocus(read_args<FocusArgs>(args));
        return kOfxStatOK;
    }
    return kOfxStatReplyDefault;
}

}  // namespace

Interact::Interact(OfxInteractHandle handle)
    : handle_(handle), properties_(interact_properties(handle)) {}

void Interact::requestRedraw() const {
    check(interact_suite().interactRedraw(handle_), "interactRedraw");
}

void Interact::swapBuffers() const {
    check(interact_suite().interactSwapBuffers(handle_), "interactSwapBuffers");
}

OverlayInteract::OverlayInteract(OfxInteractHandle handle, ImageEffect* effect)
    : Interact(handle), effect_(effect) {}

namespace Private {

OfxStatus interact_main_entry(EffectOverlayDescriptor& descriptor, const char* action,
                              const void* handle, OfxPropertySetHandle inArgs,
                              OfxPropertySetHandle) {
    try {
        // Must come before dispatch, whose std::string parameter cannot be built from a null
        // pointer.
        if (!action) {
            return kOfxStatFailed;
        }
        return dispatch(descriptor, action, handle, inArgs);
    } catch (const std::bad_alloc&) {
        return kOfxStatErrMemory;
    } catch (...) {
        // The status inside an Exception::Suite is dropped here: a null handle raises
        // kOfxStatErrBadHandle, but the host receives kOfxStatFailed.
        return kOfxStatFailed;
    }
}

}  // namespace Private
}  // namespace OFX
