// The overlay: the fitted picture laid over the source with its top-left corner at the offset
// (rounded to the nearest pixel), straight alpha: a = picture alpha x opacity, colour
// source (1 - a) + picture a, alpha a + source alpha (1 - a). Outside the picture the source
// is kept. `frame_from_top` and `picture_from_top` say whether each one's rows run from the
// top; when they differ the picture is read upside down, so that it stands upright on the
// frame (a host's frame from the bottom under a decoded picture from the top).
#include "kernels/device/block_overlay.h"
#include "kernels/device/pixel.h"
#include "kernels/device/texel_reads.h"
#include "kernels/device/unread_texture.h"
#include "kernels/device/written_texture.h"
#include "kernels/post/picture_prefetch.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockRead;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::LaidOver;
using talvoren::device::overlaid_block_rows;
using talvoren::device::prefetch_picture_next;
using talvoren::device::texture2d;
using talvoren::device::unread_texture2d;
using talvoren::device::with_texels;
using talvoren::device::written_texture2d;

// 0 source; 1 destination; 2 picture (fitted); 3 opacity; 4 frame_from_top; 5 picture_from_top;
// 6 offset (destination pixels). Grid: the destination.
extern "C" __global__ void kernel_overlay_image(texture2d<float4> source,
                                                written_texture2d<float4> destination,
                                                unread_texture2d<float4> picture, float opacity,
                                                bool frame_from_top, bool picture_from_top,
                                                float2 offset) {
    const int ox = static_cast<int>(floorf(offset.x + 0.5f));
    const int oy = static_cast<int>(floorf(offset.y + 0.5f));
    const bool flip = frame_from_top != picture_from_top;
    const int last_row = static_cast<int>(picture.height) - 1;
    const LaidOver over{opacity};
    // On the cpu the picture's texels under the next block, which the runner does not ask for.
    prefetch_picture_next(destination, picture, ox, oy, flip);
    if (overlaid_block_rows<true>(source, destination, picture, ox, oy, flip, over)) {
        return;
    }
    const BlockFetch<> read_source(source, destination);
    const BlockRead read_picture(picture);
    const BlockStore store(destination);
    with_texels(read_picture, [&](const auto& texel) TALVOREN_INLINE_BODY {
        for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
            const float4 under = read_source(p.x, p.y);
            const int px = p.x - ox;
            const int py = p.y - oy;
            if (!picture.contains(px, py)) {
                store(under, p.x, p.y);
                return;
            }
            store(over(under, texel(px, flip ? last_row - py : py)), p.x, p.y);
        });
    });
}
TALVOREN_REGISTER_KERNEL(kernel_overlay_image)
