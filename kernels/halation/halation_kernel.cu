#include "talvoren/gpu/device_prelude.h"

// Film halation, pixel by pixel.
//
// Light that passes the emulsion is partly reflected by the film base and exposes the emulsion a
// second time from behind, around where it came through. The layer next to the base is the red
// sensitive one and the light that reaches the base is mostly red (the upper layers and the
// filter between them took the blue and much of the green), so bright highlights get a soft
// red-orange fringe whose red spreads furthest. Here:
//  1. Highlight levels (kernel_halation_mask, kernel_halation_contrast). Channels are read as
//     light (NaN and negatives 0, +inf the half-float maximum); Y is their luminance. A pixel's
//     highlight weight is a smoothstep of Y from `low` ("Source Limiter") to `high`
//     ("Background Gain"), a hard step at `low` when high is not above low. The mask kernel
//     writes the weight of the full-size source (read through the texture unit at the working
//     size); the contrast kernel writes the light that scatters: the working image's colour
//     times its weight.
//  2. On the host the mask is dilated and both are blurred per channel in a log encoding (red
//     wide, green narrower, blue not): mask m = (spread of the highlights in red, in green, the
//     dilated highlights), glow g = (the scattering light spread in red, in green, unspread).
//  3. The layer (kernel_halation_layer), at full size. Exposure of the back-scattered light per
//     layer: Er = g.r x m.r, Eg = g.g x m.g (light confined to the highlights' surroundings).
//     The spread ran in a log encoding whose strength grows with power + 1, which holds a
//     source's tail back by about that factor; the gain gives it back, times Amplify's own:
//     a = (power + 1) / inverse_power (both at least 0). Red takes a x Er; green
//     takes a x t x min(Eg, Er), with t = 0.5 x saturate((power + 1) / 3) the share of the
//     reflected light that reaches the green layer (the glow turns orange as it strengthens),
//     never more than red receives; blue takes none. Highlights themselves keep their light:
//     hold = smoothstep(low, high, Y of the smoothed working image) x saturate(Ys / threshold),
//     of which global diffusion lets a share through (spare = hold / (1 + global_diffusion)).
//     The layer is weighed by opacity x (1 - spare) x the gate mask's luminance and added to
//     red and green. Blue compensation lowers the source's blue under the layer:
//     b x (1 - blue_compensation x saturate(layer red)). Every weight is at least 0, so with
//     blue compensation 0 the frame never darkens; opacity 0 or a black frame leave the
//     source bit for bit. The mask view writes the layer alone, with the source's alpha.

#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::gain;
using talvoren::device::light;
using talvoren::device::luminance;
using talvoren::device::prefetch_pass;
using talvoren::device::texture2d;

namespace {

// 0 at or below low, 1 at or above high, smooth between; a step at low when high is not above
// low. NaN levels give 0.
__device__ inline float highlight_weight(float y, float low, float high) {
    if (!(high > low)) {
        return y >= low ? 1.0f : 0.0f;
    }
    const float t = __saturatef((y - low) / (high - low));
    return t * t * (3.0f - 2.0f * t);
}

// Adds a layer that is at least 0; where nothing is added the source stays bit for bit.
__device__ inline float add_light(float source, float added) {
    return added > 0.0f ? source + added : source;
}

}  // namespace

// The highlight weight of the full-size source at the working size, in r, g and b; alpha 1.
// 0 source (full size); 1 destination (the mask); 2 low; 3 high.
extern "C" __global__ void kernel_halation_mask(texture2d<float4> source,
                                                texture2d<float4> destination, float low,
                                                float high) {
    prefetch_pass(destination, source);
    const BlockFetch<true> read_source(source, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float w = highlight_weight(luminance(light(read_source(p.x, p.y))), low, high);
        store(make_float4(w, w, w, 1.0f), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_halation_mask)

// The light that scatters: the working image's colour (as light) times its highlight weight.
// 0 source (the working image); 1 destination (the glow); 2 low; 3 high.
extern "C" __global__ void kernel_halation_contrast(texture2d<float4> source,
                                                    texture2d<float4> destination, float low,
                                                    float high) {
    prefetch_pass(destination, source);
    const BlockFetch<> read_source(source, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 s = light(read_source(p.x, p.y));
        const float w = highlight_weight(luminance(s), low, high);
        store(make_float4(s.x * w, s.y * w, s.z * w, 1.0f), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_halation_contrast)

// The finished frame: the source with the halation layer (see the top of this file).
//   0 source: the frame, full size; 1 destination, full size
//   2 halation_source: the smoothed working image; 3 halation_glow; 4 halation_mask: all three
//   stretched over the frame
//   5 mask_view: write the layer alone
//   6 opacity: at least 0 (NaN 0); 7 threshold; 8 low; 9 high
//   10 global_diffusion: at least 0 (NaN 0); 11 inverse_power: its inverse is Amplify's gain
//   (NaN and infinity give 0); 12 blue_compensation: saturated (NaN 0); 13 power: with
//   power + 1 at least 0 (NaN 0)
//   14 overscan_mask: the gate mask, stretched over the frame; its luminance (saturated, NaN 0)
//   weighs the layer
extern "C" __global__ void kernel_halation_layer(
    texture2d<float4> source, texture2d<float4> destination, texture2d<float4> halation_source,
    texture2d<float4> halation_glow, texture2d<float4> halation_mask, bool mask_view, float opacity,
    float threshold, float low, float high, float global_diffusion, float inverse_power,
    float blue_compensation, float power, texture2d<float4> overscan_mask) {
    prefetch_pass(destination, source, halation_source, halation_glow, halation_mask);
    const BlockFetch<> read_source(source, destination);
    const BlockFetch<true> read_smoothed(halation_source, destination);
    const BlockFetch<true> read_glow(halation_glow, destination);
    const BlockFetch<true> read_mask(halation_mask, destination);
    const BlockFetch<> gate_mask(overscan_mask, destination);
    const BlockStore store(destination);
    const float amplify = gain(power + 1.0f) * gain(1.0f / inverse_power);
    const float green_share = 0.5f * __saturatef((power + 1.0f) / 3.0f);
    const float through = 1.0f / (1.0f + gain(global_diffusion));
    const float compensation = __saturatef(blue_compensation);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 s = read_source(p.x, p.y);
        const float4 g = light(read_glow(p.x, p.y));
        const float4 m = read_mask(p.x, p.y);
        const float red = g.x * __saturatef(m.x);
        const float green = min(g.y * __saturatef(m.y), red);

        // A NaN source luminance saturates to 0: nothing held.
        const float core = highlight_weight(luminance(light(read_smoothed(p.x, p.y))), low, high);
        const float hold = core * __saturatef(luminance(light(s)) / threshold);
        const float gate = __saturatef(luminance(gate_mask(p.x, p.y)));
        const float weight = gain(opacity) * (1.0f - hold * through) * gate * amplify;
        const float lr = light(red * weight);
        const float lg = light(green * green_share * weight);
        if (mask_view) {
            store(make_float4(lr, lg, 0.0f, s.w), p.x, p.y);
            return;
        }
        const float b =
            lr > 0.0f && compensation > 0.0f ? s.z * (1.0f - compensation * __saturatef(lr)) : s.z;
        store(make_float4(add_light(s.x, lr), add_light(s.y, lg), b, s.w), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_halation_layer)
