#pragma once

#include <string>

#include "ofxsupport/ofx_core.h"

// A property set of the host, reached through the host's property suite. Every call throws
// OFX::Exception::Suite when the host refuses it, except where a setter is told the property is
// optional: then a property the host does not know (kOfxStatErrUnknown) is skipped, so a plug-in
// still describes itself on a host that predates the property.

namespace OFX {

enum class Optional { no, yes };

class PropertySet {
  public:
    explicit PropertySet(OfxPropertySetHandle handle = nullptr) : handle_(handle) {}

    OfxPropertySetHandle getHandle() const { return handle_; }

    void propSetString(const char* name, const std::string& value, int index = 0,
                       Optional optional = Optional::no);
    void propSetInt(const char* name, int value, int index = 0, Optional optional = Optional::no);
    void propSetDouble(const char* name, double value, int index = 0,
                       Optional optional = Optional::no);
    void propSetPointer(const char* name, void* value, int index = 0,
                        Optional optional = Optional::no);

    std::string propGetString(const char* name, int index = 0) const;
    int propGetInt(const char* name, int index = 0) const;
    double propGetDouble(const char* name, int index = 0) const;
    void* propGetPointer(const char* name, int index = 0) const;
    int propGetDimension(const char* name) const;

  private:
    OfxPropertySetHandle handle_;
};

}  // namespace OFX
