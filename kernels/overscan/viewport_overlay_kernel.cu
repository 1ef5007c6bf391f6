#include "kernels/device/block_overlay.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockRead;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::overlaid_block_rows;
using talvoren::device::texture2d;

// The overlay copied into the destination with its top-left corner at the offset, rounded to
// the nearest pixel; elsewhere the source at the same place (its texel when it has the
// destination's size, else sampled at the pixel's normalised centre).

// 0 source; 1 destination; 2 overlay; 3 offset (destination pixels). Grid: the destination.
extern "C" __global__ void kernel_talvoren_viewport_overlay(texture2d<float4> source,
                                                            texture2d<float4> destination,
                                                            texture2d<float4> overlay,
                                                            float2 offset) {
    const int ox = static_cast<int>(floorf(offset.x + 0.5f));
    const int oy = static_cast<int>(floorf(offset.y + 0.5f));
    if (overlaid_block_rows(source, destination, overlay, ox, oy, false,
                            [](const float4&, const float4& top)
                                TALVOREN_INLINE_BODY { return top; })) {
        return;
    }
    const BlockFetch<> read_source(source, destination);
    const BlockRead read_overlay(overlay);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        if (overlay.contains(p.x - ox, p.y - oy)) {
            store(read_overlay(p.x - ox, p.y - oy), p.x, p.y);
            return;
        }
        store(read_source(p.x, p.y), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_viewport_overlay)
