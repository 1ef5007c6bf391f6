/*
 * Builds and owns the parameters of a descriptor or an instance. define fills a new Param
 * completely before adding it, and copy_from replaces the whole set with new objects made from
 * another one. Handles are the addresses of the Param objects, which are held by unique_ptr and so
 * stay put when the vector grows.
 */
#include "ofxhost/param_set.h"

#include <utility>

#include "ofxhost/host.h"
#include "ofxhost/property_defaults.h"

namespace ofxhost {

ParamSet::ParamSet(bool definable, const HostOptions& options)
    : definable_(definable), options_(options) {
    define_param_set_properties(properties_);
}

OfxStatus ParamSet::define(const std::string& type, const std::string& name, Param*& param) {
    if (!definable_) {
        return kOfxStatErrUnsupported;
    }
    if (find(name)) {
        return kOfxStatErrExists;
    }
    auto defined = std::make_unique<Param>();
    defined->name = name;
    defined->type = type;
    // An unknown type leaves the set and the caller's param pointer untouched, because the new
    // object is added only at the end.
    if (!define_param_properties(defined->properties, type, name, options_.host_overlay_handles)) {
        return kOfxStatErrUnknown;
    }
    defined->properties.forget(options_.unknown_properties);
    param = defined.get();
    params_.push_back(std::move(defined));
    return kOfxStatOK;
}

Param* ParamSet::find(const std::string& name) {
    for (const auto& param : params_) {
        if (param->name == name) {
            return param.get();
        }
    }
    return nullptr;
}

const Param* ParamSet::find(const std::string& name) const {
    // The other find modifies nothing, which is what permits the cast.
    return const_cast<ParamSet*>(this)->find(name);
}

void ParamSet::record_edit_block(std::string event) {
    std::lock_guard lock(edit_blocks_mutex_);
    edit_blocks_.push_back(std::move(event));
}

std::vector<std::string> ParamSet::edit_blocks() const {
    std::lock_guard lock(edit_blocks_mutex_);
    return edit_blocks_;
}

void ParamSet::copy_from(const ParamSet& other) {
    properties_.copy_from(other.properties_);
    // This destroys the existing Param objects, so pointers and handles to them taken earlier
    // become invalid.
    params_.clear();
    for (const auto& source : other.params_) {
        auto copy = std::make_unique<Param>();
        copy->name = source->name;
        copy->type = source->type;
        copy->properties.copy_from(source->properties);
        // Must follow the copying of the properties, because reset reads the default from them.
        // Key frames and edit marks of the source are not carried over.
        copy->value.reset(copy->type, copy->properties);
        params_.push_back(std::move(copy));
    }
}

}  // namespace ofxhost
