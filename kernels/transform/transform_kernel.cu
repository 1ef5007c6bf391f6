// The transform: each destination pixel takes the source at the point the picture's move puts
// there. With (u, v) the pixel's centre in normalised frame coordinates (0 to 1, x to the right,
// y down) and W x H the destination's extent, the picture is scaled by (scale_x, scale_y) about
// the frame's centre, turned by `rotation` radians clockwise on screen about it (in pixels, so
// that a turn keeps its shape on any frame) and moved by (translation_x, translation_y) frames:
//
//     d = ((u - 0.5 - translation_x) W, (v - 0.5 - translation_y) H)
//     r = (cos d.x + sin d.y, -sin d.x + cos d.y)              (the turn undone)
//     source point = (0.5 + r.x / (scale_x W), 0.5 + r.y / (scale_y H))
//
// sampled bilinearly (the source may have another extent: the frames are matched as normalised
// coordinates); (0, 0, 0, 0) where the point lies outside the source, or is not finite (a zero
// scale). Options that move nothing copy the source as the pass kernel does.
#include "kernels/device/block_copy.h"
#include "kernels/device/block_prefetch.h"
#include "kernels/device/block_resample.h"
#include "kernels/device/pixel.h"
#include "kernels/device/sampled_rows.h"
#include "kernels/device/written_texture.h"
#include "kernels/transform/frame_sampling.cuh"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::copied_block_rows;
using talvoren::device::for_pixels_in;
using talvoren::device::prefetch_block;
using talvoren::device::prefetch_sampled_rows;
using talvoren::device::sample_inside;
using talvoren::device::sampled_separable_block;
using talvoren::device::texture2d;
using talvoren::device::unread_texture2d;
using talvoren::device::written_texture2d;

// 0 source (not fetched ahead by the runner: each path asks for the rows it reads), 1 destination
// (only written: not fetched ahead), 2 scale_x, 3 scale_y, 4 translation_x,
// 5 translation_y, 6 rotation; grid: the destination.
extern "C" __global__ void kernel_transformation(unread_texture2d<float4> source,
                                                 written_texture2d<float4> destination,
                                                 float scale_x, float scale_y, float translation_x,
                                                 float translation_y, float rotation) {
    const bool moves = scale_x != 1.0f || scale_y != 1.0f || translation_x != 0.0f ||
                       translation_y != 0.0f || rotation != 0.0f;
    const BlockStore store(destination);
    if (!moves) {
        prefetch_block(source);
        if (copied_block_rows(source, destination)) {
            return;
        }
        const BlockFetch<> read_source(source, destination);
        for_pixels_in(destination,
                      [&](int2 p) TALVOREN_INLINE_BODY { store(read_source(p.x, p.y), p.x, p.y); });
        return;
    }
    const float width = static_cast<float>(destination.width);
    const float height = static_cast<float>(destination.height);
    const float c = cosf(rotation);
    const float s = sinf(rotation);
    const float across = 1.0f / (scale_x * width);
    const float down = 1.0f / (scale_y * height);
    const auto offset_x = [&](int x) TALVOREN_INLINE_BODY {
        return (destination.normalized_at(x, 0).x - 0.5f - translation_x) * width;
    };
    const auto offset_y = [&](int y) TALVOREN_INLINE_BODY {
        return (destination.normalized_at(0, y).y - 0.5f - translation_y) * height;
    };
    // Without a turn each column reads one source column and each row one source row.
    if (s == 0.0f) {
        const auto source_u = [&](int x)
                                  TALVOREN_INLINE_BODY { return 0.5f + c * offset_x(x) * across; };
        const auto source_v = [&](int y)
                                  TALVOREN_INLINE_BODY { return 0.5f + c * offset_y(y) * down; };
        // The rows the block reads, asked for at once: a scaled picture's are not the block's own.
        prefetch_sampled_rows(source, destination, [&](int x, int y) TALVOREN_INLINE_BODY {
            return make_float2(source_u(x), source_v(y));
        });
        if (sampled_separable_block(source, destination, source_u, source_v)) {
            return;
        }
    } else {
        prefetch_block(source);
    }
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float dx = offset_x(p.x);
        const float dy = offset_y(p.y);
        const float rx = c * dx + s * dy;
        const float ry = c * dy - s * dx;
        store(sample_inside(source, 0.5f + rx * across, 0.5f + ry * down), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_transformation)
