// Texture sampling as the device's texture units do it.
#pragma once

#include "cudacpu/arrays.h"
#include "cudacpu/kernel_abi.h"

namespace cudacpu {

// How sampling sees a texture over the array with the sampler's settings; normalized_read: 8- and
// 16-bit integers read as [0, 1] or [-1, 1].
TextureView texture_view(const Array& array, const cudaTextureDesc& desc, bool normalized_read);

}  // namespace cudacpu
