#pragma once

#include <memory>
#include <string>

#include "ofxsupport/enums.h"
#include "ofxsupport/image.h"
#include "ofxsupport/ofx_core.h"
#include "ofxsupport/property_set.h"

namespace OFX {

// A clip of an effect instance. Its pixel depth and components are read from the host on each
// call: the host sets them before each render.
class Clip {
  public:
    Clip(std::string name, OfxImageClipHandle handle, OfxPropertySetHandle properties);
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    const std::string& name() const { return name_; }
    OfxImageClipHandle getHandle() const { return handle_; }
    PropertySet& getPropertySet() { return properties_; }

    BitDepthEnum getPixelDepth() const;
    PixelComponentEnum getPixelComponents() const;
    // The host renders a thumbnail (the host extension kOfxImageClipPropThumbnail); false when
    // the host does not know the property.
    bool isThumbnail() const;

    // The clip's image at that time; null when the host has none there (kOfxStatFailed, an
    // unconnected clip for one). Throws OFX::Exception::Suite for any other refusal.
    std::unique_ptr<Image> fetchImage(double time);

  private:
    std::string name_;
    OfxImageClipHandle handle_;
    PropertySet properties_;
};

}  // namespace OFX
