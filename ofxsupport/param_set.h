#pragma once

#include <map>
#include <memory>
#include <string>

#include "ofxsupport/ofx_core.h"
#include "ofxsupport/param_instances.h"

namespace OFX {

// The parameters of an effect instance, fetched by name. A fetched parameter is kept, handed
// out again on the next fetch, and lives as long as the set. Fetching is meant for the
// instance's construction: it takes no lock.
class ParamSet {
  public:
    explicit ParamSet(OfxParamSetHandle handle) : handle_(handle) {}
    virtual ~ParamSet() = default;
    ParamSet(const ParamSet&) = delete;
    ParamSet& operator=(const ParamSet&) = delete;

    OfxParamSetHandle getParamSetHandle() const { return handle_; }

    bool paramExists(const std::string& name) const;
    // Throws OFX::Exception::Suite (kOfxStatErrUnknown) for a name the set lacks.
    ParamTypeEnum getParamType(const std::string& name) const;

    // Throws OFX::Exception::Suite for a name the set lacks (kOfxStatErrUnknown) or a
    // parameter of another type (kOfxStatErrValue).
    template <class ParamT>
    ParamT* fetchParam(const std::string& name) {
        if (Param* kept = find_fetched(name, ParamT::type)) {
            return static_cast<ParamT*>(kept);
        }
        return static_cast<ParamT*>(
            keep(std::make_unique<ParamT>(name, handle_of(name, ParamT::type))));
    }

    DoubleParam* fetchDoubleParam(const std::string& name) { return fetchParam<DoubleParam>(name); }
    Double2DParam* fetchDouble2DParam(const std::string& name) {
        return fetchParam<Double2DParam>(name);
    }
    IntParam* fetchIntParam(const std::string& name) { return fetchParam<IntParam>(name); }
    BooleanParam* fetchBooleanParam(const std::string& name) {
        return fetchParam<BooleanParam>(name);
    }
    ChoiceParam* fetchChoiceParam(const std::string& name) { return fetchParam<ChoiceParam>(name); }
    StrChoiceParam* fetchStrChoiceParam(const std::string& name) {
        return fetchParam<StrChoiceParam>(name);
    }
    StringParam* fetchStringParam(const std::string& name) { return fetchParam<StringParam>(name); }
    PushButtonParam* fetchPushButtonParam(const std::string& name) {
        return fetchParam<PushButtonParam>(name);
    }

  private:
    // The kept parameter of that name, or null; throws when it has another type.
    Param* find_fetched(const std::string& name, ParamTypeEnum type) const;
    // The host's handle; throws for a missing name or another type.
    OfxParamHandle handle_of(const std::string& name, ParamTypeEnum type) const;
    Param* keep(std::unique_ptr<Param> param);

    OfxParamSetHandle handle_;
    std::map<std::string, std::unique_ptr<Param>> fetched_;
};

}  // namespace OFX
