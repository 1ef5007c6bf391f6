#include "talvoren/gpu/device_prelude.h"

#include "kernels/device/block_luminance.h"
#include "kernels/device/pixel.h"

using talvoren::device::BlockLuminance;
using talvoren::device::BlockRead;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::texture2d;

// The edge strength of a softened image: the luminance gradient (central differences over one
// texel each side), times the width in texels an edge spans and its strength, saturated to
// 0..1. Grey out, alpha 1.
//   source: the softened image; destination: the edge image, same extent expected (the source
//   is read at the destination's pixel, mirrored at the edges)
//   edge_width: texels an edge spans; edge_strength: gain
extern "C" __global__ void kernel_derivative_edges(texture2d<float4> source,
                                                   texture2d<float4> destination, float edge_width,
                                                   float edge_strength) {
    const BlockRead texels_of_source(source);
    const BlockStore store(destination);
    // Each source texel's luminance, found once per block on the cpu.
    const BlockLuminance lum(texels_of_source, source, destination);
    const int w = static_cast<int>(source.width);
    const int h = static_cast<int>(source.height);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const int x = min(p.x, w - 1);
        const int y = min(p.y, h - 1);
        const float gx = 0.5f * (lum(x + 1, y) - lum(x - 1, y));
        const float gy = 0.5f * (lum(x, y + 1) - lum(x, y - 1));
        // NaN (from non-finite texels) saturates to 0, +inf to 1.
        const float edge = __saturatef(edge_width * edge_strength * sqrtf(gx * gx + gy * gy));
        store(make_float4(edge, edge, edge, 1.0f), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_derivative_edges)
