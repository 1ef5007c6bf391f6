// The gate weave, in pixels of the W x H destination about its centre c = (W / 2, H / 2):
// shifts are fractions of width and height (positive: right, and up towards higher rows, the
// top of a frame whose rows run from the bottom as the host's do); the angle turns the picture
// by that many radians from +x towards +y; `scale` multiplies the sampling offsets, so 1 keeps
// the size and below 1 enlarges (nothing divides by it: 0 samples the centre everywhere).
// Destination pixel centre q reads
//
//     d = q - c - (translate_x W, translate_y H)
//     point = c + scale (cos d.x + sin d.y, -sin d.x + cos d.y)
//
// bilinearly from the copy T between its texel centres, the edge texels repeated beyond them.
// Scale 1 with no shift and no turn copies T bit for bit.
#include <type_traits>

#include "kernels/device/block_copy.h"
#include "kernels/device/block_gather.h"
#include "kernels/device/pixel.h"
#include "kernels/device/texel_reads.h"
#include "kernels/device/written_texture.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::BlockRead;
using talvoren::device::BlockStore;
using talvoren::device::clamped_bilinear;
using talvoren::device::copied_block_rows;
using talvoren::device::for_pixels_in;
using talvoren::device::gathered_block_rows;
using talvoren::device::SourcePoint;
using talvoren::device::texture2d;
using talvoren::device::with_texels;
using talvoren::device::written_texture2d;

// 0 T (the source's float copy); 1 destination (never T); 2 scale; 3 translate_x; 4 translate_y; 5
// angle. Grid: the destination.
extern "C" __global__ void kernel_gate_weave(texture2d<float4> source,
                                             written_texture2d<float4> destination, float scale,
                                             float translate_x, float translate_y, float angle) {
    const BlockStore store(destination);
    const BlockRead read(source);
    if (scale == 1.0f && translate_x == 0.0f && translate_y == 0.0f && angle == 0.0f) {
        if (copied_block_rows(source, destination)) {
            return;
        }
        for_pixels_in(destination,
                      [&](int2 p) TALVOREN_INLINE_BODY { store(read(p.x, p.y), p.x, p.y); });
        return;
    }
    const int width = static_cast<int>(source.width);
    const int height = static_cast<int>(source.height);
    const float cx = static_cast<float>(destination.width) * 0.5f;
    const float cy = static_cast<float>(destination.height) * 0.5f;
    const float shift_x = translate_x * static_cast<float>(destination.width);
    const float shift_y = translate_y * static_cast<float>(destination.height);
    const float c = cosf(angle);
    const float s = sinf(angle);
    // The sampling point of the pixel centre in column x and row y, in texels: x a float, or on
    // the cpu four columns in vector lanes. By copy, so that the cpu keeps the values in
    // registers.
    const auto reach = [=](const auto& x, float y) TALVOREN_INLINE_BODY {
        const auto dx = x + 0.5f - cx - shift_x;
        const float dy = y + 0.5f - cy - shift_y;
        return SourcePoint<std::remove_cvref_t<decltype(dx)>>{
            cx + scale * (c * dx + s * dy) - 0.5f, cy + scale * (c * dy - s * dx) - 0.5f};
    };
    if (gathered_block_rows(source, destination, reach)) {
        return;
    }
    with_texels(read, [&](const auto& texel) TALVOREN_INLINE_BODY {
        for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
            store(clamped_bilinear(texel, width, height,
                                   reach(static_cast<float>(p.x), static_cast<float>(p.y))),
                  p.x, p.y);
        });
    });
}
TALVOREN_REGISTER_KERNEL(kernel_gate_weave)
