#include "talvoren/gpu/device_prelude.h"

#include <type_traits>

#include "kernels/device/block_gradient.h"
#include "kernels/device/block_luminance.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"

using talvoren::device::BlockLuminance;
using talvoren::device::BlockRead;
using talvoren::device::BlockStore;
using talvoren::device::Channels;
using talvoren::device::constant;
using talvoren::device::for_pixels_in;
using talvoren::device::gradient_block_rows;
using talvoren::device::saturate_of;
using talvoren::device::sqrt_of;
using talvoren::device::texel_of;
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
    const float gain = edge_width * edge_strength;
    const auto edge = [&](const auto& gx, const auto& gy) TALVOREN_INLINE_BODY {
        using T = std::remove_cvref_t<decltype(gx)>;
        // NaN (from non-finite texels) saturates to 0, +inf to 1.
        const T e = saturate_of(gain * sqrt_of(gx * gx + gy * gy));
        return Channels<T>{e, e, e, constant<T>(1.0f)};
    };
    if (gradient_block_rows(source, destination, edge)) {
        return;
    }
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
        store(texel_of(edge(gx, gy)), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_derivative_edges)
