#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ofxhost/param_value.h"
#include "ofxhost/property_set.h"
#include "ofxsupport/ofx_core.h"

namespace ofxhost {

struct HostOptions;

// One parameter: its type, its property set and, on an instance, its value.
struct Param {
    std::string name;
    std::string type;
    PropertySet properties;
    ParamValue value;

    OfxParamHandle handle() { return reinterpret_cast<OfxParamHandle>(this); }
    static Param* from_handle(OfxParamHandle handle) { return reinterpret_cast<Param*>(handle); }
};

// The parameters of one descriptor or instance, in definition order, found by name.
class ParamSet {
  public:
    // definable: whether paramDefine may add parameters (descriptors only). Parameters are
    // defined as the host's options say (without its unknown properties); the options must
    // outlive this set.
    ParamSet(bool definable, const HostOptions& options);
    ParamSet(const ParamSet&) = delete;
    ParamSet& operator=(const ParamSet&) = delete;

    OfxParamSetHandle handle() { return reinterpret_cast<OfxParamSetHandle>(this); }
    static ParamSet* from_handle(OfxParamSetHandle handle) {
        return reinterpret_cast<ParamSet*>(handle);
    }

    PropertySet& properties() { return properties_; }
    // paramDefine: kOfxStatErrExists for a name in use, kOfxStatErrUnknown for a type the host
    // does not keep, kOfxStatErrUnsupported on a set that takes no definitions.
    OfxStatus define(const std::string& type, const std::string& name, Param*& param);
    Param* find(const std::string& name);
    const Param* find(const std::string& name) const;
    const std::vector<std::unique_ptr<Param>>& params() const { return params_; }
    // Copies the other set's parameters and their properties (an instance from its descriptor);
    // each value starts at its default.
    void copy_from(const ParamSet& other);

    // The edit blocks the plug-in opened and closed, in order: "begin NAME" for paramEditBegin
    // with NAME, "end" for paramEditEnd. Edits are reported one by one all the same.
    void record_edit_block(std::string event);
    std::vector<std::string> edit_blocks() const;

  private:
    bool definable_;
    const HostOptions& options_;
    PropertySet properties_;
    std::vector<std::unique_ptr<Param>> params_;
    mutable std::mutex edit_blocks_mutex_;
    std::vector<std::string> edit_blocks_;
};

}  // namespace ofxhost
