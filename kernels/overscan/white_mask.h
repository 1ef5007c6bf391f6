#pragma once

#include "src/platforms/cuda/texture_desc.h"

namespace talvoren {

// The gate mask of a kernel that was given none: one white texel (1.0 in every channel of the
// float formats, the largest value of the integer ones) with the description of `like`, so a
// mask read stretched over the frame lets the effect through everywhere.
Texture white_mask(const void* command_queue, TextureDesc like);

}  // namespace talvoren
