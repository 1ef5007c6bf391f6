/*
 * Wraps one host image, reading its bounds once at construction and asking the image for pixels,
 * row bytes and format on each call.
 */
#include "ofx/image_ref.h"

#include <climits>
#include <utility>

namespace talvoren {

namespace {

constexpr std::int64_t rgba_float_bytes = 4 * sizeof(float);

// Bounds the wrong way round or wider than an int give no pixels rather than a wrapped size.
std::int32_t extent(std::int32_t from, std::int32_t to) {
    // Worked in 64 bits: -2000000000 to 2000000000 gives 4000000000, above INT32_MAX, so the
    // extent is 0.
    const std::int64_t size = static_cast<std::int64_t>(to) - from;
    return size > 0 && size <= INT32_MAX ? static_cast<std::int32_t>(size) : 0;
}

}  // namespace

ImageRef::ImageRef(std::shared_ptr<OFX::Image> image) : image(std::move(image)) {
    // Needs this->, since the parameter of the same name has been moved from.
    if (this->image) {
        bounds = this->image->getBounds();
        width = extent(bounds.x1, bounds.x2);
        height = extent(bounds.y1, bounds.y2);
    }
}

const float* ImageRef::pixels() const {
    return image ? static_cast<const float*>(image->getPixelData()) : nullptr;
}

float* ImageRef::pixels() {
    return image ? static_cast<float*>(image->getPixelData()) : nullptr;
}

int ImageRef::row_bytes() const {
    return image ? image->getRowBytes() : 0;
}

bool ImageRef::is_float_rgba() const {
    return image && image->getPixelDepth() == OFX::eBitDepthFloat &&
           image->getPixelComponents() == OFX::ePixelComponentRGBA;
}

bool ImageRef::is_packed() const {
    // A width of 1920 needs exactly 1920 * 16 = 30720 bytes a row; padded or negative row sizes
    // fail.
    return image && width > 0 && height > 0 &&
           static_cast<std::int64_t>(row_bytes()) == width * rgba_float_bytes;
}

}  // namespace talvoren
