#include "ofxsupport/param_set.h"

#include "ofxsupport/exceptions.h"
#include "ofxsupport/host_suites.h"
#include "ofxsupport/ofx_names.h"
#include "ofxsupport/property_set.h"

namespace OFX {
namespace {

struct Lookup {
    OfxStatus status;
    OfxParamHandle handle;
    OfxPropertySetHandle properties;
};

Lookup look_up(OfxParamSetHandle set, const std::string& name) {
    Lookup lookup{kOfxStatOK, nullptr, nullptr};
    lookup.status = Private::host_suites().parameter->paramGetHandle(
        set, name.c_str(), &lookup.handle, &lookup.properties);
    return lookup;
}

Lookup require(OfxParamSetHandle set, const std::string& name) {
    const Lookup lookup = look_up(set, name);
    if (lookup.status != kOfxStatOK) {
        throw Exception::Suite(lookup.status, "paramGetHandle of \"" + name +
                                                  "\" failed with status " +
                                                  std::to_string(lookup.status));
    }
    return lookup;
}

ParamTypeEnum type_of(const Lookup& lookup) {
    return mapParamTypeStringToEnum(
        PropertySet(lookup.properties).propGetString(kOfxParamPropType));
}

void require_type(const std::string& name, ParamTypeEnum actual, ParamTypeEnum expected) {
    if (actual != expected) {
        throw Exception::Suite(kOfxStatErrValue, "parameter \"" + name + "\" is a " +
                                                     mapParamTypeEnumToString(actual) + ", not a " +
                                                     mapParamTypeEnumToString(expected));
    }
}

}  // namespace

bool ParamSet::paramExists(const std::string& name) const {
    return look_up(handle_, name).status == kOfxStatOK;
}

ParamTypeEnum ParamSet::getParamType(const std::string& name) const {
    return type_of(require(handle_, name));
}

Param* ParamSet::find_fetched(const std::string& name, ParamTypeEnum type) const {
    const auto found = fetched_.find(name);
    if (found == fetched_.end()) {
        return nullptr;
    }
    require_type(name, found->second->getType(), type);
    return found->second.get();
}

OfxParamHandle ParamSet::handle_of(const std::string& name, ParamTypeEnum type) const {
    const Lookup lookup = require(handle_, name);
    require_type(name, type_of(lookup), type);
    return lookup.handle;
}

Param* ParamSet::keep(std::unique_ptr<Param> param) {
    auto& kept = fetched_[param->getName()];
    kept = std::move(param);
    return kept.get();
}

}  // namespace OFX
