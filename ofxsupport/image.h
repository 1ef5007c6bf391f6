#pragma once

#include "ofxsupport/enums.h"
#include "ofxsupport/ofx_core.h"
#include "ofxsupport/property_set.h"

namespace OFX {

// An image the host handed out through clipGetImage; the destructor gives it back
// (clipReleaseImage). Its description is read once, when it is wrapped: the host does not
// change an image while the plug-in holds it.
class Image {
  public:
    // Throws OFX::Exception::Suite when the host's image lacks one of its standard properties.
    explicit Image(OfxPropertySetHandle handle);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    PropertySet& getPropertySet() { return properties_; }
    // Host memory, or device memory when the host renders with CUDA.
    void* getPixelData() const { return data_; }
    // The pixels the data holds, in pixel coordinates; the first row in memory is y1.
    const OfxRectI& getBounds() const { return bounds_; }
    // Bytes from one row to the next; may be negative or larger than a packed row.
    int getRowBytes() const { return row_bytes_; }
    BitDepthEnum getPixelDepth() const { return depth_; }
    PixelComponentEnum getPixelComponents() const { return components_; }

  private:
    PropertySet properties_;
    void* data_ = nullptr;
    OfxRectI bounds_{0, 0, 0, 0};
    int row_bytes_ = 0;
    BitDepthEnum depth_ = eBitDepthNone;
    PixelComponentEnum components_ = ePixelComponentNone;
};

}  // namespace OFX
