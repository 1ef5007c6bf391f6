#pragma once

#include <cstdint>
#include <memory>

#include "ofxsupport/image.h"

namespace talvoren {

// What the transfers need to know of one host image. Shares the image it wraps, so the host
// gets the image back only when the last holder is gone. With no image every number is 0 and
// the pixel pointer is null.
class ImageRef {
  public:
    ImageRef() = default;
    explicit ImageRef(std::shared_ptr<OFX::Image> image);

    bool has_image() const { return image != nullptr; }
    OFX::Image* get() const { return image.get(); }
    // Host memory, or device memory when the host renders with CUDA.
    const float* pixels() const;
    float* pixels();
    // Bytes from one row to the next as the host gave them.
    int row_bytes() const;
    // True for 32-bit float RGBA pixels.
    bool is_float_rgba() const;
    // True when the rows follow one another without padding: what the transfers copy.
    bool is_packed() const;

    OfxRectI bounds{0, 0, 0, 0};
    std::int32_t width = 0;
    std::int32_t height = 0;

  private:
    std::shared_ptr<OFX::Image> image;
};

}  // namespace talvoren
