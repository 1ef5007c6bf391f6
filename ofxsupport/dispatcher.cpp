#include <new>
#include <string>

#include "ofxsupport/effect_instance.h"
#include "ofxsupport/exceptions.h"
#include "ofxsupport/host_description.h"
#include "ofxsupport/image_effect.h"
#include "ofxsupport/image_effect_descriptor.h"
#include "ofxsupport/instance_changed.h"
#include "ofxsupport/ofx_names.h"
#include "ofxsupport/plugin_factory.h"
#include "ofxsupport/plugin_registry.h"
#include "ofxsupport/render_action.h"

namespace OFX::Private {
namespace {

OfxImageEffectHandle effect_handle(const void* handle) {
    if (!handle) {
        throw Exception::Suite(kOfxStatErrBadHandle, "the action has no effect handle");
    }
    return static_cast<OfxImageEffectHandle>(const_cast<void*>(handle));
}

void create_instance(PluginFactory& factory, OfxImageEffectHandle effect) {
    PropertySet properties = effect_properties(effect);
    const ContextEnum context =
        mapContextStringToEnum(properties.propGetString(kOfxImageEffectPropContext));
    ImageEffect* instance = factory.createInstance(effect, context);
    if (!instance) {
        throw Exception::Suite(kOfxStatFailed, "the factory made no instance");
    }
    try {
        properties.propSetPointer(kOfxPropInstanceData, instance);
    } catch (...) {
        delete instance;
        throw;
    }
}

void destroy_instance(OfxImageEffectHandle effect) {
    PropertySet properties = effect_properties(effect);
    delete static_cast<ImageEffect*>(properties.propGetPointer(kOfxPropInstanceData));
    properties.propSetPointer(kOfxPropInstanceData, nullptr);
}

OfxStatus dispatch(PluginFactory& factory, const std::string& action, const void* handle,
                   OfxPropertySetHandle inArgs) {
    if (action == kOfxActionLoad) {
        read_host_description();
        factory.load();
    } else if (action == kOfxActionUnload) {
        factory.unload();
    } else if (action == kOfxActionDescribe) {
        ImageEffectDescriptor descriptor(effect_handle(handle));
        factory.describe(descriptor);
    } else if (action == kOfxImageEffectActionDescribeInContext) {
        const ContextEnum context =
            mapContextStringToEnum(PropertySet(inArgs).propGetString(kOfxImageEffectPropContext));
        ImageEffectDescriptor descriptor(effect_handle(handle));
        factory.describeInContext(descriptor, context);
    } else if (action == kOfxActionCreateInstance) {
        create_instance(factory, effect_handle(handle));
    } else if (action == kOfxActionDestroyInstance) {
        destroy_instance(effect_handle(handle));
    } else if (action == kOfxImageEffectActionRender) {
        return render_action(effect_handle(handle), inArgs);
    } else if (is_instance_changed_action(action)) {
        return dispatch_instance_changed(action, effect_handle(handle), inArgs);
    } else {
        // Instance actions join here as the instance gains them; for the rest the host does
        // its default.
        return kOfxStatReplyDefault;
    }
    return kOfxStatOK;
}

}  // namespace

OfxStatus main_entry(const std::string& uid, const char* action, const void* handle,
                     OfxPropertySetHandle inArgs, OfxPropertySetHandle) {
    try {
        PluginFactory* factory = find_factory(uid);
        if (!factory || !action) {
            return kOfxStatFailed;
        }
        return dispatch(*factory, action, handle, inArgs);
    } catch (const Exception::HostInadequate&) {
        return kOfxStatErrMissingHostFeature;
    } catch (const std::bad_alloc&) {
        return kOfxStatErrMemory;
    } catch (...) {
        return kOfxStatFailed;
    }
}

}  // namespace OFX::Private
