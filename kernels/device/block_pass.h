#include "talvoren/gpu/device_prelude.h"

// A kernel's pass-through: the source copied into the destination.
#pragma once

#include "kernels/device/block_copy.h"
#include "kernels/device/block_map.h"

namespace talvoren::device {

// destination = source, whole block rows at once where copied_block_rows takes them, else each
// pixel as map_pixels reads it.
__device__ inline void copy_pixels(const texture2d<float4>& source,
                                   const texture2d<float4>& destination) {
    if (copied_block_rows(source, destination)) {
        return;
    }
    map_pixels(
        destination, [](const float4& in) TALVOREN_INLINE_BODY { return in; }, source);
}

}  // namespace talvoren::device
