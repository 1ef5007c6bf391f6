// Encoded image bytes as the GPU layer decodes them into texture pixels (gate masks, damage
// patches, overlay images, the LUT images of profile files), in each element type. A damaged or
// hostile image must come back as an Error, never crash or allocate without bound.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "src/platforms/cuda/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using talvoren::TextureDesc;
    const std::vector<std::uint8_t> encoded(data, data + size);
    for (const auto& [format, bytes] :
         {std::pair{TextureDesc::rgba32_float, 16}, std::pair{TextureDesc::rgba8_uint, 4},
          std::pair{TextureDesc::rgba16_uint, 8}}) {
        std::vector<std::uint8_t> pixels;
        std::size_t width = 0;
        std::size_t height = 0;
        const talvoren::Error error =
            talvoren::decode_texture_pixels(encoded, format, pixels, width, height);
        if (!error && pixels.size() != width * height * static_cast<std::size_t>(bytes)) {
            __builtin_trap();
        }
    }
    return 0;
}
