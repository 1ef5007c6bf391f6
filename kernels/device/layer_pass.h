#include "talvoren/gpu/device_prelude.h"

// A pass that makes each destination pixel from one source read at the pixel, its arithmetic
// written once for Channels (see lanes.h): on the cpu four pixels of a block at once, else the
// per-pixel code a GPU runs.
#pragma once

#include "kernels/device/block_layers.h"
#include "kernels/device/block_prefetch.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// Stores pixel(source's Channels at the pixel) at each pixel of `destination`, the source read
// as BlockFetch<Filtered> reads it.
template <bool Filtered = false, typename Pixel>
__device__ __forceinline__ void pixel_pass(const texture2d<float4>& source,
                                           const texture2d<float4>& destination,
                                           const Pixel& pixel) {
    prefetch_pass(destination, source);
    if (quad_block_rows(destination, pixel, layer<Filtered>(source))) {
        return;
    }
    const BlockFetch<Filtered> read_source(source, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        store(texel_of(pixel(channels(read_source(p.x, p.y)))), p.x, p.y);
    });
}

}  // namespace talvoren::device
