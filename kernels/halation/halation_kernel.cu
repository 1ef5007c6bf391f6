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

#include <type_traits>

#include "kernels/device/block_eroded_mix.h"
#include "kernels/device/block_layers.h"
#include "kernels/device/block_prefetch.h"
#include "kernels/device/lanes.h"
#include "kernels/device/layer_pass.h"
#include "kernels/device/pixel.h"

using talvoren::device::add_light_of;
using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::Channels;
using talvoren::device::channels;
using talvoren::device::constant;
using talvoren::device::eroded_mix_block;
using talvoren::device::float4_from_half4;
using talvoren::device::for_pixels_in;
using talvoren::device::gain;
using talvoren::device::half4_from_float4;
using talvoren::device::layer;
using talvoren::device::lerp4;
using talvoren::device::light_of;
using talvoren::device::luminance;
using talvoren::device::luminance_of;
using talvoren::device::min_of;
using talvoren::device::mirror_index;
using talvoren::device::pixel_pass;
using talvoren::device::prefetch_pass;
using talvoren::device::quad_block_rows;
using talvoren::device::saturate_of;
using talvoren::device::texel_of;
using talvoren::device::texture2d;

namespace {

// 0 at or below low, 1 at or above high, smooth between; a step at low when high is not above
// low. NaN levels give 0. For one pixel (T float) or four in vector lanes alike.
template <typename T>
__device__ __forceinline__ T highlight_weight(const T& y, float low, float high) {
    if (!(high > low)) {
        return y >= constant<T>(low) ? constant<T>(1.0f) : constant<T>(0.0f);
    }
    const T t = saturate_of((y - low) / (high - low));
    return t * t * (3.0f - 2.0f * t);
}

__device__ inline float4 min4(const float4& a, const float4& b) {
    return make_float4(min(a.x, b.x), min(a.y, b.y), min(a.z, b.z), min(a.w, b.w));
}

// The value a half-stored texture gives back for it.
__device__ inline float4 as_stored(const float4& value) {
    return float4_from_half4(half4_from_float4(value));
}

// Texels x - 1, x and x + 1 of row y (mirrored), the least of each channel in the order the
// erosion across takes them.
__device__ inline float4 eroded_across(const texture2d<float4>& image, int x, int y) {
    const int width = static_cast<int>(image.width);
    const float4 right = image.read(mirror_index(x + 1, width), y);
    const float4 left = image.read(mirror_index(x - 1, width), y);
    return min4(min4(image.read(x, y), right), left);
}

}  // namespace

// The highlight weight of the full-size source at the working size, in r, g and b; alpha 1.
// 0 source (full size); 1 destination (the mask); 2 low; 3 high.
extern "C" __global__ void kernel_halation_mask(texture2d<float4> source,
                                                texture2d<float4> destination, float low,
                                                float high) {
    pixel_pass<true>(source, destination, [&](const auto& texel) TALVOREN_INLINE_BODY {
        using T = std::remove_cvref_t<decltype(texel.x)>;
        const T w = highlight_weight(luminance_of(light_of(texel)), low, high);
        return Channels<T>{w, w, w, constant<T>(1.0f)};
    });
}
TALVOREN_REGISTER_KERNEL(kernel_halation_mask)

// The light that scatters: the working image's colour (as light) times its highlight weight.
// 0 source (the working image); 1 destination (the glow); 2 low; 3 high.
extern "C" __global__ void kernel_halation_contrast(texture2d<float4> source,
                                                    texture2d<float4> destination, float low,
                                                    float high) {
    pixel_pass(source, destination, [&](const auto& texel) TALVOREN_INLINE_BODY {
        using T = std::remove_cvref_t<decltype(texel.x)>;
        const Channels<T> s = light_of(texel);
        const T w = highlight_weight(luminance_of(s), low, high);
        return Channels<T>{s.x * w, s.y * w, s.z * w, constant<T>(1.0f)};
    });
}
TALVOREN_REGISTER_KERNEL(kernel_halation_contrast)

// The base mixed towards the image's erosion of one texel each way: a pass across, then one down
// (the minimum per channel, mirrored at the edges, each step stored in halves as the working
// textures hold it), the mix weighed as a blend through a white mask weighs it, alpha the base's.
// The image has the destination's extent and is not the destination; the base is stretched over
// it.
//   0 base; 1 destination; 2 image; 3 amount: the weight before the mask's luminance
extern "C" __global__ void kernel_halation_eroded_mix(texture2d<float4> base,
                                                      texture2d<float4> destination,
                                                      texture2d<float4> image, float amount) {
    prefetch_pass(destination, base, image);
    const float t = __saturatef(amount * luminance(make_float4(1.0f, 1.0f, 1.0f, 1.0f)));
    if (eroded_mix_block(image, destination, layer<true>(base), t)) {
        return;
    }
    const BlockFetch<> read_base(base, destination);
    const BlockStore store(destination);
    const int height = static_cast<int>(image.height);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 centre = as_stored(eroded_across(image, p.x, p.y));
        const float4 below = as_stored(eroded_across(image, p.x, mirror_index(p.y + 1, height)));
        const float4 above = as_stored(eroded_across(image, p.x, mirror_index(p.y - 1, height)));
        const float4 eroded = as_stored(min4(min4(centre, below), above));
        const float4 s = read_base(p.x, p.y);
        float4 result = lerp4(s, eroded, t);
        result.w = s.w;
        store(result, p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_halation_eroded_mix)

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
    const float amplify = gain(power + 1.0f) * gain(1.0f / inverse_power);
    const float green_share = 0.5f * __saturatef((power + 1.0f) / 3.0f);
    const float through = 1.0f / (1.0f + gain(global_diffusion));
    const float compensation = __saturatef(blue_compensation);
    const auto halated = [&](const auto& s, const auto& smoothed, const auto& glow, const auto& m,
                             const auto& gate_texel) TALVOREN_INLINE_BODY {
        using T = std::remove_cvref_t<decltype(s.x)>;
        const Channels<T> g = light_of(glow);
        const T red = g.x * saturate_of(m.x);
        const T green = min_of(g.y * saturate_of(m.y), red);

        // A NaN source luminance saturates to 0: nothing held.
        const T core = highlight_weight(luminance_of(light_of(smoothed)), low, high);
        const T hold = core * saturate_of(luminance_of(light_of(s)) / threshold);
        const T gate = saturate_of(luminance_of(gate_texel));
        const T weight = gain(opacity) * (1.0f - hold * through) * gate * amplify;
        const T lr = light_of(red * weight);
        const T lg = light_of(green * green_share * weight);
        if (mask_view) {
            return Channels<T>{lr, lg, constant<T>(0.0f), s.w};
        }
        T b = s.z;
        if (compensation > 0.0f) {
            b = lr > constant<T>(0.0f) ? s.z * (1.0f - compensation * saturate_of(lr)) : s.z;
        }
        return Channels<T>{add_light_of(s.x, lr), add_light_of(s.y, lg), b, s.w};
    };
    if (quad_block_rows(destination, halated, layer(source), layer<true>(halation_source),
                        layer<true>(halation_glow), layer<true>(halation_mask),
                        layer(overscan_mask))) {
        return;
    }
    const BlockFetch<> read_source(source, destination);
    const BlockFetch<true> read_smoothed(halation_source, destination);
    const BlockFetch<true> read_glow(halation_glow, destination);
    const BlockFetch<true> read_mask(halation_mask, destination);
    const BlockFetch<> gate_mask(overscan_mask, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        store(texel_of(halated(channels(read_source(p.x, p.y)), channels(read_smoothed(p.x, p.y)),
                               channels(read_glow(p.x, p.y)), channels(read_mask(p.x, p.y)),
                               channels(gate_mask(p.x, p.y)))),
              p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_halation_layer)
