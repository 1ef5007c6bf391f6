/*
 * Takes a plug-in through its life: load, describe, describe in a context, create an instance.
 * Every action passes through call_action, and each step leaves behind what the next one checks:
 * loaded_ for describe, descriptor_ for describe_in_context and a context descriptor for
 * create_instance.
 */
#include "ofxhost/plugin.h"

#include <utility>

#include "ofxhost/host.h"
#include "ofxhost/host_error.h"
#include "ofxhost/param_edits.h"
#include "ofxhost/property_defaults.h"
#include "ofxsupport/ofx_names.h"

namespace ofxhost {

// The record is copied, but the host is kept by reference and must outlive the plug-in.
Plugin::Plugin(Host& host, const OfxPlugin& record, std::string bundle_path)
    : host_(host),
      record_(record),
      identifier_(record.pluginIdentifier),
      bundle_path_(std::move(bundle_path)) {}

OfxStatus Plugin::call_action(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                              OfxPropertySetHandle outArgs) {
    ActingHost acting(&host_);
    // The observer is optional and runs before the plug-in, so it sees the in-arguments as they
    // are sent.
    if (host_.options().observe_action) {
        host_.options().observe_action(action, handle,
                                       inArgs ? PropertySet::from_handle(inArgs) : nullptr);
    }
    const OfxStatus status = record_.mainEntry(action, handle, inArgs, outArgs);
    // Runs whatever the status was; the caller still gets the plug-in's own status.
    report_plugin_edits_after(*this, action, handle, status);
    return status;
}

OfxStatus Plugin::load() {
    const OfxStatus status = call_action(kOfxActionLoad, nullptr, nullptr, nullptr);
    loaded_ = status == kOfxStatOK;
    return status;
}

OfxStatus Plugin::unload() {
    loaded_ = false;
    return call_action(kOfxActionUnload, nullptr, nullptr, nullptr);
}

OfxStatus Plugin::describe() {
    if (!loaded_) {
        throw HostError(identifier_ + " is not loaded");
    }
    auto descriptor = std::make_unique<Effect>(host_, EffectKind::descriptor);
    define_effect_descriptor_properties(descriptor->properties(), bundle_path_);
    // Must follow the definitions, as forget erases only what is there. The plug-in then gets
    // kOfxStatErrUnknown for these names.
    descriptor->properties().forget(host_.options().unknown_properties);
    descriptor_ = std::move(descriptor);
    // The context descriptors started from the old descriptor's properties, so they go with it.
    context_descriptors_.clear();
    return call_action(kOfxActionDescribe, descriptor_->handle(), nullptr, nullptr);
}

OfxStatus Plugin::describe_in_context(const std::string& context) {
    auto described = std::make_unique<Effect>(host_, EffectKind::context_descriptor);
    described->properties().copy_from(descriptor().properties());
    PropertySet in_args;
    in_args.define_string(kOfxImageEffectPropContext, context);
    // Taken before the move: the map then owns the effect, but the object keeps its address.
    Effect& effect = *described;
    context_descriptors_[context] = std::move(described);
    return call_action(kOfxImageEffectActionDescribeInContext, effect.handle(), in_args.handle(),
                       nullptr);
}

CreatedInstance Plugin::create_instance(const std::string& context) {
    const Effect& described = context_descriptor(context);
    auto effect = std::make_unique<Effect>(host_, EffectKind::instance);
    define_effect_instance_properties(effect->properties(), context);
    effect->copy_clips_and_params(described);
    const OfxStatus status =
        call_action(kOfxActionCreateInstance, effect->handle(), nullptr, nullptr);
    // The effect is destroyed on this return, since no Instance takes it over.
    if (status != kOfxStatOK) {
        return {status, nullptr};
    }
    return {status, std::make_unique<Instance>(*this, std::move(effect))};
}

Effect& Plugin::descriptor() {
    if (!descriptor_) {
        throw HostError(identifier_ + " has not been described");
    }
    return *descriptor_;
}

Effect& Plugin::context_descriptor(const std::string& context) {
    // find, because operator[] would add a null entry for an unknown context.
    auto found = context_descriptors_.find(context);
    if (found == context_descriptors_.end()) {
        throw HostError(identifier_ + " has not been described in the context " + context);
    }
    return *found->second;
}

}  // namespace ofxhost
