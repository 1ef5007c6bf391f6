#include "kernels/texture_ops/texel_formats.cuh"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::move_texels;
using talvoren::device::texture2d;

// The three whole-texture operations. Arguments 0 source, 1 destination (either storage, see
// texel_formats.cuh); grid: the destination, one thread per pixel.

// 2 x0, 3 y0: where the kept region starts in the source.
extern "C" __global__ void kernel_crop(texture2d<float4> source, texture2d<float4> destination,
                                       int x0, int y0) {
    move_texels(source, destination,
                [&](int2 p) TALVOREN_INLINE_BODY { return make_int2(p.x + x0, p.y + y0); });
}
TALVOREN_REGISTER_KERNEL(kernel_crop)

// 2 mirror_x (bit 0 of the mode), 3 mirror_y (bit 1).
extern "C" __global__ void kernel_flip(texture2d<float4> source, texture2d<float4> destination,
                                       bool mirror_x, bool mirror_y) {
    const int last_x = static_cast<int>(source.width) - 1;
    const int last_y = static_cast<int>(source.height) - 1;
    move_texels(source, destination, [&](int2 p) TALVOREN_INLINE_BODY {
        return make_int2(mirror_x ? last_x - p.x : p.x, mirror_y ? last_y - p.y : p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_flip)

// 2 mode: 0 copies; 2 turns a quarter counter-clockwise, so destination pixel (x, y) takes
// source pixel (source width - 1 - y, x); any other value turns a quarter clockwise, taking
// (y, source height - 1 - x). Mode 2 thus undoes mode 1, which the overscan relies on.
extern "C" __global__ void kernel_rotate90(texture2d<float4> source, texture2d<float4> destination,
                                           int mode) {
    const int last_x = static_cast<int>(source.width) - 1;
    const int last_y = static_cast<int>(source.height) - 1;
    move_texels(source, destination, [&](int2 p) TALVOREN_INLINE_BODY {
        if (mode == 0) {
            return p;
        }
        return mode == 2 ? make_int2(last_x - p.y, p.x) : make_int2(p.y, last_y - p.x);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_rotate90)
