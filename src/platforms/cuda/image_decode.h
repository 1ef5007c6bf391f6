#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/error.h"
#include "src/platforms/cuda/texture_desc.h"

namespace talvoren {

// Decodes an encoded image (any format OpenCV reads, bit depth and alpha kept) into four
// channels of the element type of `format`, rows from the top: 8-bit for rgba8_uint, 16-bit for
// rgba16_uint, 32-bit floats for the others, scaled by the image's depth (TextureInput says
// how). Error 300 for a depth or channel count it does not take, 400 with the decoder's text
// otherwise; width and height are 0 unless it succeeds. Needs no GPU.
Error decode_texture_pixels(const std::vector<std::uint8_t>& encoded,
                            TextureDesc::PixelFormat format, std::vector<std::uint8_t>& pixels,
                            std::size_t& width, std::size_t& height);

}  // namespace talvoren
