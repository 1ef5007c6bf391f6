#pragma once

#include <string>

#include "ofxsupport/enums.h"
#include "ofxsupport/property_set.h"

namespace OFX {

// A clip as defined in describe-in-context; owned by the effect descriptor.
class ClipDescriptor {
  public:
    ClipDescriptor(std::string name, OfxPropertySetHandle properties);
    ClipDescriptor(const ClipDescriptor&) = delete;
    ClipDescriptor& operator=(const ClipDescriptor&) = delete;

    const std::string& getName() const { return name_; }
    PropertySet& getPropertySet() { return properties_; }

    // Appends a pixel component to the clip's supported list.
    void addSupportedComponent(PixelComponentEnum component);
    void setTemporalClipAccess(bool access);
    void setSupportsTiles(bool tiles);
    void setIsMask(bool mask);

  private:
    std::string name_;
    PropertySet properties_;
};

}  // namespace OFX
