/*
 * Fills one texel to suit the pixel format and makes a 1 x 1 texture from it; the description
 * comes by value, so the caller's keeps its size.
 */
#include "kernels/overscan/white_mask.h"

#include <cstring>

namespace talvoren {

Texture white_mask(const void* command_queue, TextureDesc like) {
    like.width = 1;
    like.height = 1;
    unsigned char texel[16];
    if (like.pixel_format == TextureDesc::rgba16_float ||
        like.pixel_format == TextureDesc::rgba32_float) {
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        std::memcpy(texel, white, sizeof texel);
    } else {
        // All bits set is the largest value of an unsigned channel of any width.
        std::memset(texel, 0xff, sizeof texel);
    }
    return like.make(command_queue, texel);
}

}  // namespace talvoren
