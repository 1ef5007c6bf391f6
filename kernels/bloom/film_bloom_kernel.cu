#include "talvoren/gpu/device_prelude.h"

// The film bloom, pixel by pixel.
//
// Light that exposes the emulsion well beyond a level scatters sideways in the emulsion and the
// base and exposes the grain around it: a glow. Here the glow is the part of the light above a
// soft threshold, spread by blurs that keep its energy, and added to the picture, so the bloom
// brightens and never darkens. Steps, at the working size unless noted:
//  1. Emission (kernel_glowUpperThreshold). Channels are read as light (NaN and negatives 0,
//     +inf the half-float maximum); Y is their luminance. The excess e = max(Y - threshold, 0)
//     passes a soft knee of width `falloff`: w = e^2 / (e + falloff), zero slope at the
//     threshold, tending to e - falloff far above it. The emitted light is the pixel's colour
//     times w / Y, so it keeps the source's colour, never exceeds the source, and a pixel at or
//     below the threshold emits exactly nothing.
//  2. Inverse mask (kernel_glowReveresedEdges). Presence p = Ye / (Ye + 0.05) of the emitted
//     light, reversed to 1 - p, then blurred far (the inverse radius): close to 1 away from
//     emitters, lower inside large emitting areas.
//  3. The emitted light is blurred (emitter radius), amplified by brightness x 2.5
//     (kernel_glowBrightness) and weighed by 0.5 + 0.5 x the inverse mask
//     (kernel_glowBlendInverseMask): isolated highlights keep their whole glow, large bright
//     areas half of it, so skies and windows don't wash the frame out.
//  4. Edge emphasis (kernel_glowMaskBlender): glow x (1 + edge mask); bright detail with edges
//     glows up to twice as much as flat bright areas.
//  5. Wide blur of the result (FastBlur on the host, three times the emitter radius).
//  6. Blend at full size (kernel_glowBlender). The blurred glow's saturation is scaled about its
//     luminance (0 gives a grey glow, 1 the source's colours); it is weighed by
//     1 - lights_mask_level x p x min(Ys, 1), with p of the unblurred glow and Ys the source's
//     luminance ("Save Lights": the glow is held back on the lights themselves, bright pixels
//     inside the emitting areas, so they keep their detail, while dark surroundings still take
//     the whole glow), by impact and by the gate mask's luminance, then added to the source
//     channel by channel. Every weight is at least 0, so
//     the result is never below the source; impact 0 or no glow leaves the source bit for bit.
//     The mask view writes the added layer alone.

#include <type_traits>

#include "kernels/bloom/glow_presence.cuh"
#include "kernels/device/block_layers.h"
#include "kernels/device/block_octets.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"
#include "kernels/device/prefetch_two_ahead.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::channels;
using talvoren::device::Channels;
using talvoren::device::constant;
using talvoren::device::for_pixels_in;
using talvoren::device::gain;
using talvoren::device::layer;
using talvoren::device::light_of;
using talvoren::device::luminance_of;
using talvoren::device::octet_block_rows;
using talvoren::device::prefetch_pass_two_ahead;
using talvoren::device::presence;
using talvoren::device::quad_block_rows;
using talvoren::device::saturate_of;
using talvoren::device::texel_of;
using talvoren::device::texture2d;

namespace {

// Adds a layer that is at least 0; where nothing is added the source stays bit for bit.
template <typename T>
__device__ __forceinline__ T add_light(const T& source, const T& added) {
    return added > constant<T>(0.0f) ? source + added : source;
}

// max(v, 0): NaN 0.
template <typename T>
__device__ __forceinline__ T at_least_zero(const T& v) {
    return v > constant<T>(0.0f) ? v : constant<T>(0.0f);
}

// One pixel of the finished frame from the frame's texel s, the blurred glow, the unblurred glow
// and the gate mask's texel, as Channels of one pixel or (on the cpu's block path) of four or
// eight; the settings as the kernel takes them in, saturated once.
struct GlowBlend {
    bool mask_view;
    float lights_mask_level;  // saturated
    float impact;             // as a gain
    float chroma;             // the saturation as a gain

    template <typename T>
    __device__ __forceinline__ Channels<T> operator()(const Channels<T>& s,
                                                      const Channels<T>& blurred,
                                                      const Channels<T>& glow,
                                                      const Channels<T>& gate_texel) const {
        const Channels<T> b = light_of(blurred);
        const T y = luminance_of(b);
        // A NaN source luminance saturates to 0: nothing held.
        const T held = lights_mask_level * saturate_of(luminance_of(s)) * presence(glow);
        const T gate = saturate_of(luminance_of(gate_texel));
        const T weight = (1.0f - held) * impact * gate;
        const T r = at_least_zero(y + chroma * (b.x - y)) * weight;
        const T g = at_least_zero(y + chroma * (b.y - y)) * weight;
        const T bl = at_least_zero(y + chroma * (b.z - y)) * weight;
        if (mask_view) {
            return {r, g, bl, s.w};
        }
        return {add_light(s.x, r), add_light(s.y, g), add_light(s.z, bl), s.w};
    }
};

}  // namespace
// The glow emphasised on edges: glow x (1 + edge), the edge's luminance saturated to 0..1 (NaN
// counts as 0), kept within the half-float range.
// 0 source (the glow); 1 destination; 2 edges (the edge mask).
extern "C" __global__ void kernel_glowMaskBlender(texture2d<float4> source,
                                                  texture2d<float4> destination,
                                                  texture2d<float4> edges) {
    const auto emphasised = [&](const auto& glow, const auto& edge_texel) TALVOREN_INLINE_BODY {
        using T = std::remove_cvref_t<decltype(glow.x)>;
        const T emphasis = 1.0f + saturate_of(luminance_of(edge_texel));
        return light_of(
            Channels<T>{glow.x * emphasis, glow.y * emphasis, glow.z * emphasis, glow.w});
    };
    prefetch_pass_two_ahead(destination, source, edges);
    if (quad_block_rows(destination, emphasised, layer(source), layer(edges))) {
        return;
    }
    const BlockFetch<> read_source(source, destination);
    const BlockFetch<> read_edges(edges, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        store(texel_of(emphasised(channels(read_source(p.x, p.y)), channels(read_edges(p.x, p.y)))),
              p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_glowMaskBlender)

// The finished frame: the source plus the weighed, blurred glow (see the top of this file).
//   0 source: the blurred glow at the working size; 1 destination: the frame, full size
//   2 frame: the full-size source; 3 glow: the unblurred glow at the working size
//   4 mask_view: write the added layer alone
//   5 lights_mask_level: "Save Lights", saturated to 0..1 (NaN 0)
//   6 impact, 7 saturation: at least 0 (NaN 0)
//   8 overscan_mask: the gate mask, stretched over the frame; its luminance (saturated, NaN 0)
//   weighs the glow
extern "C" __global__ void kernel_glowBlender(texture2d<float4> source,
                                              texture2d<float4> destination,
                                              texture2d<float4> frame, texture2d<float4> glow,
                                              bool mask_view, float lights_mask_level, float impact,
                                              float saturation, texture2d<float4> overscan_mask) {
    const GlowBlend blend{mask_view, __saturatef(lights_mask_level), gain(impact),
                          gain(saturation)};
    // The glows too where they are at the frame's size (a working size of the frame's height).
    prefetch_pass_two_ahead(destination, frame, source, glow);
    if (octet_block_rows(destination, blend, layer(frame), layer<true>(source), layer<true>(glow),
                         layer(overscan_mask))) {
        return;
    }
    const BlockFetch<true> blurred(source, destination);
    const BlockFetch<true> unblurred(glow, destination);
    const BlockFetch<> gate_mask(overscan_mask, destination);
    const BlockFetch<> read_frame(frame, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        store(texel_of(blend(channels(read_frame(p.x, p.y)), channels(blurred(p.x, p.y)),
                             channels(unblurred(p.x, p.y)), channels(gate_mask(p.x, p.y)))),
              p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_glowBlender)
