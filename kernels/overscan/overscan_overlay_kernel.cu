#include "kernels/device/block_overlay.h"
#include "kernels/device/gate_overlay.h"
#include "kernels/device/pixel.h"
#include "kernels/device/placed_prefetch.h"
#include "kernels/device/texel_reads.h"
#include "kernels/device/unread_texture.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockRead;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::GateOver;
using talvoren::device::overlaid_block_rows;
using talvoren::device::prefetch_placed_ahead;
using talvoren::device::texture2d;
using talvoren::device::unread_texture2d;
using talvoren::device::with_texels;

// The overlay laid over the source, its top-left corner at the offset rounded to the nearest
// pixel (the host centres it): straight alpha, the overlay's alpha times the opacity, so an
// opaque overlay at opacity 1 replaces the source. Elsewhere the source at the same place (its
// texel when it has the destination's size, else sampled at the pixel's normalised centre).
// Source and destination may be one texture.

// 0 source; 1 destination; 2 overlay; 3 opacity (0..1); 4 first, 5 second (reserved, false);
// 6 offset (destination pixels). Grid: the destination.
extern "C" __global__ void kernel_talvoren_overscan_overlay(texture2d<float4> source,
                                                            texture2d<float4> destination,
                                                            unread_texture2d<float4> overlay,
                                                            float opacity, bool /*first*/,
                                                            bool /*second*/, float2 offset) {
    const int ox = static_cast<int>(floorf(offset.x + 0.5f));
    const int oy = static_cast<int>(floorf(offset.y + 0.5f));
    const GateOver over{opacity};
    // On the cpu the overlay's texels two blocks ahead, which the runner does not ask for.
    prefetch_placed_ahead(destination, overlay, ox, oy);
    if (overlaid_block_rows(source, destination, overlay, ox, oy, false, over)) {
        return;
    }
    const BlockFetch<> read_source(source, destination);
    const BlockRead read_overlay(overlay);
    const BlockStore store(destination);
    with_texels(read_overlay, [&](const auto& texel) TALVOREN_INLINE_BODY {
        for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
            const float4 under = read_source(p.x, p.y);
            if (!overlay.contains(p.x - ox, p.y - oy)) {
                store(under, p.x, p.y);
                return;
            }
            store(over(under, texel(p.x - ox, p.y - oy)), p.x, p.y);
        });
    });
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_overscan_overlay)
