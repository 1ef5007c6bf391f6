// The colour head: the enlarger's subtractive filters over the print, in the working space's
// code values (display encoded with gamma 2.4, so a gain g on linear light is g^(1/2.4) on a
// code value).
// - Filters: yellow takes blue, magenta green and cyan red, each remapped unit (times
//   `filter_scale`) a density of 0.3 (one stop); a negative setting adds that light instead.
//   Density mode 2 (preserve density) divides the three by their geometric mean, so the head
//   shifts the colour without a neutral density of its own.
// - Toning by tone range: the pixel's Rec. 709 luminance q (saturated) weighs the shadows,
//   midtones and highlights settings by (1 - q)^2, 2 q (1 - q) and q^2; their sum t warms the
//   pixel (t > 0: red up and blue down by a density of 0.25 t each) or cools it (t < 0).
// - Exposure preservation p: the result is scaled by (Y / Y')^p, Y and Y' the luminance before
//   and after, so p = 1 keeps the luminance; where either is not above 0 it is not scaled.
// - Impact: the result is mixed with the source by `opacity` times the gate mask's coverage
//   (its luminance, saturated; NaN 0) at the pixel, the mask stretched over the frame; coverage
//   0 leaves the pixel as it is.
// Filters and toning all at zero, or opacity 0, copy the source; a pixel with a channel that is
// not finite stays as it is. Alpha is kept.
#include "kernels/device/block_layers.h"
#include "kernels/device/block_map.h"
#include "kernels/device/block_octet_pairs.h"
#include "kernels/device/block_pass.h"
#include "kernels/device/block_prefetch.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"
#include "kernels/device/series_exp2.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::channels;
using talvoren::device::Channels;
using talvoren::device::constant;
using talvoren::device::copy_pixels;
using talvoren::device::layer;
using talvoren::device::luminance;
using talvoren::device::luminance_of;
using talvoren::device::map_pixels;
using talvoren::device::octet_pair_block_rows;
using talvoren::device::prefetch_pass;
using talvoren::device::saturate_of;
using talvoren::device::select;
using talvoren::device::series_exp2;
using talvoren::device::series_log2;
using talvoren::device::texel_of;
using talvoren::device::texture2d;

namespace {

// log2(10) / 2.4: a density d becomes the code gain exp2(-d code_stops_per_density).
constexpr float code_stops_per_density = 1.3841367f;
constexpr float filter_density = 0.3f;
constexpr float toning_density = 0.25f;
constexpr int preserve_density_mode = 2;

// The head's maths is written once over F (lanes.h; on the cpu also the octet pairs of
// block_octet_pairs.h): selects rather than branches on what differs from pixel to pixel.
template <typename F>
__device__ __forceinline__ F code_gain(const F& density) {
    return series_exp2(-density * code_stops_per_density);
}

// Rec. 709 luminance, as luminance() weighs it.
template <typename F>
__device__ __forceinline__ F luma(const F& r, const F& g, const F& b) {
    return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

struct Head {
    float3 filter;  // the code gains of red, green and blue
    bool toned;
    float shadows;
    float midtones;
    float highlights;
    float preserve;
    float opacity;

    // r, g, b through the head, weighed by the gate mask's luminance `coverage` there.
    template <typename F>
    __device__ __forceinline__ void apply(F& r, F& g, F& b, const F& coverage) const {
        const F zero{};
        const F one = constant<F>(1.0f);
        const F weight = opacity * saturate_of(coverage);
        const F y = luma(r, g, b);
        F gain_r = constant<F>(filter.x);
        const F gain_g = constant<F>(filter.y);
        F gain_b = constant<F>(filter.z);
        if (toned) {
            const F q = saturate_of(y);
            const F t = shadows * (one - q) * (one - q) + midtones * 2.0f * q * (one - q) +
                        highlights * q * q;
            const F warm = code_gain(-toning_density * t);
            gain_r = gain_r * warm;
            gain_b = gain_b / warm;
        }
        F out_r = r * gain_r;
        F out_g = g * gain_g;
        F out_b = b * gain_b;
        if (preserve > 0.0f) {
            const F y_out = luma(out_r, out_g, out_b);
            const F ratio = y / y_out;
            // ratio^p through exp2 and log2, which cost a fraction of a general power.
            const F power = preserve == 1.0f ? ratio : series_exp2(preserve * series_log2(ratio));
            // Where either luminance is not above 0 the result is not scaled (times 1 exactly).
            const F scale = select((y > zero) & (y_out > zero), power, one);
            out_r = out_r * scale;
            out_g = out_g * scale;
            out_b = out_b * scale;
        }
        // A pixel with a channel that is not finite, or not covered, stays as it is.
        const auto mixes = (weight > zero) & (r - r == zero) & (g - g == zero) & (b - b == zero);
        r = select(mixes, r + (out_r - r) * weight, r);
        g = select(mixes, g + (out_g - g) * weight, g);
        b = select(mixes, b + (out_b - b) * weight, b);
    }

    template <typename F>
    __device__ __forceinline__ Channels<F> operator()(const Channels<F>& in,
                                                      const F& coverage) const {
        Channels<F> out = in;
        apply(out.x, out.y, out.z, coverage);
        return out;
    }
};

}  // namespace

// 0 source; 1 destination; 2 overscan_mask: the gate mask; 3 yellow, 4 magenta, 5 cyan: the
// filters; 6 filter_scale; 7 preserve_exposure; 8 shadows, 9 midtones, 10 highlights: the
// toning; 11 opacity: the impact; 12 density_mode. Grid: the destination.
extern "C" __global__ void kernel_color_head(texture2d<float4> source,
                                             texture2d<float4> destination,
                                             texture2d<float4> overscan_mask, float yellow,
                                             float magenta, float cyan, float filter_scale,
                                             float preserve_exposure, float shadows, float midtones,
                                             float highlights, float opacity, int density_mode) {
    const float density = filter_density * filter_scale;
    // Once a launch: the device's own exp2.
    const auto filter_gain = [](float d) { return exp2f(-d * code_stops_per_density); };
    float3 filter = make_float3(filter_gain(cyan * density), filter_gain(magenta * density),
                                filter_gain(yellow * density));
    if (density_mode == preserve_density_mode) {
        const float mean = cbrtf(filter.x * filter.y * filter.z);
        filter = make_float3(filter.x / mean, filter.y / mean, filter.z / mean);
    }
    const bool toned = shadows != 0.0f || midtones != 0.0f || highlights != 0.0f;
    const bool copies =
        (yellow == 0.0f && magenta == 0.0f && cyan == 0.0f && !toned) || !(opacity > 0.0f);
    if (copies) {
        copy_pixels(source, destination);
        return;
    }
    const Head head{filter,
                    toned,
                    shadows,
                    midtones,
                    highlights,
                    __saturatef(preserve_exposure),
                    __saturatef(opacity)};
    const auto pixel = [&](const auto& in, const auto& mask)
                           TALVOREN_INLINE_BODY { return head(in, luminance_of(mask)); };
    prefetch_pass(destination, source, overscan_mask);
    if (octet_pair_block_rows(destination, pixel, layer(source), layer(overscan_mask))) {
        return;
    }
    // A one-texel mask (the one made without a gate) covers every pixel alike: read once.
    if (overscan_mask.width == 1 && overscan_mask.height == 1) {
        const float coverage = luminance(overscan_mask.read(0, 0));
        map_pixels(
            destination,
            [&](const float4& in)
                TALVOREN_INLINE_BODY { return texel_of(head(channels(in), coverage)); },
            source);
        return;
    }
    map_pixels(
        destination,
        [&](const float4& in, const float4& mask)
            TALVOREN_INLINE_BODY { return texel_of(pixel(channels(in), channels(mask))); },
        source, overscan_mask);
}
TALVOREN_REGISTER_KERNEL(kernel_color_head)
