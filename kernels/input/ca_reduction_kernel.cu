#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockRead;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::luminance;
using talvoren::device::texture2d;

namespace {

// How purple (red and blue above green) or green (green above both) a colour is: the typical
// hues of lateral and longitudinal chromatic aberration.
__device__ float fringe_hue(const float4& c) {
    const float purple = min(c.x, c.z) - c.y;
    const float green = c.y - max(c.x, c.z);
    return max(max(purple, green), 0.0f);
}

__device__ float strongest(const float4& c) {
    return max(max(c.x, c.y), c.z);
}

}  // namespace

// 0 image (reduced); 1 mask (written); 2 edges of the reduced image (the same texture as 1, read
// before this pixel is written); 3 blurred (reduced image); 4 amount (0..1); 5 spread (details /
// 4). Grid: the mask. The mask is high where a fringe hue sits on an edge and stands out from
// its blurred surroundings.
extern "C" __global__ void kernel_ca_reduction_overlay(texture2d<float4> image,
                                                       texture2d<float4> mask,
                                                       texture2d<float4> edges,
                                                       texture2d<float4> blurred, float amount,
                                                       float spread) {
    const BlockFetch<> read_image(image, mask);
    const BlockFetch<> read_blurred(blurred, mask);
    const BlockRead texels_of_edges(edges);
    const BlockStore store_mask(mask);
    for_pixels_in(mask, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 c = read_image(p.x, p.y);
        const float4 b = read_blurred(p.x, p.y);
        const float edge = __saturatef(strongest(texels_of_edges(p.x, p.y)) * (1.0f + spread));
        // The blurred copy carries the fringe's colour a little further out, so a pixel counts
        // when either it or its neighbourhood has the fringe hue.
        const float hue = max(fringe_hue(c), 0.5f * fringe_hue(b));
        const float m = __saturatef(4.0f * max(amount, 0.0f) * edge * hue);
        store_mask(make_float4(m, m, m, 1.0f), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_ca_reduction_overlay)

// 0 source (full size); 1 destination; 2 mask (of fringes, working size); 3 averaged
// (saturation-averaged reduced image). Grid: the destination. Where the mask is set, the pixel
// keeps its luminance and trades its chroma for the averaged chroma of its neighbourhood, which the
// fringe only tints.
extern "C" __global__ void kernel_ca_reduction(texture2d<float4> source,
                                               texture2d<float4> destination,
                                               texture2d<float4> mask, texture2d<float4> averaged) {
    const BlockFetch<> read_source(source, destination);
    const BlockFetch<> read_mask(mask, destination);
    const BlockFetch<> read_averaged(averaged, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 c = read_source(p.x, p.y);
        const float m = read_mask(p.x, p.y).x;
        if (!(m > 0.0f)) {
            store(c, p.x, p.y);
            return;
        }
        const float weight = min(m, 1.0f);
        const float4 a = read_averaged(p.x, p.y);
        const float y = luminance(c);
        const float ay = luminance(a);
        const auto channel = [&](float own, float average) {
            const float own_chroma = own - y;
            const float average_chroma = average - ay;
            // Never more colourful than the pixel was.
            const float replacement =
                fabsf(average_chroma) < fabsf(own_chroma) ? average_chroma : own_chroma;
            return y + own_chroma + (replacement * 0.5f - own_chroma) * weight;
        };
        store(make_float4(channel(c.x, a.x), channel(c.y, a.y), channel(c.z, a.z), c.w), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_ca_reduction)
