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
#include "kernels/device/block_map.h"
#include "kernels/device/block_pass.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::copy_pixels;
using talvoren::device::luminance;
using talvoren::device::map_pixels;
using talvoren::device::texture2d;

namespace {

// log2(10) / 2.4: a density d becomes the code gain exp2(-d code_stops_per_density).
constexpr float code_stops_per_density = 1.3841367f;
constexpr float filter_density = 0.3f;
constexpr float toning_density = 0.25f;
constexpr int preserve_density_mode = 2;

__device__ __forceinline__ float code_gain(float density) {
    return exp2f(-density * code_stops_per_density);
}

struct Head {
    float3 filter;  // the code gains of red, green and blue
    bool toned;
    float shadows;
    float midtones;
    float highlights;
    float preserve;
    float opacity;

    __device__ __forceinline__ float4 operator()(const float4& in, const float4& mask) const {
        const float weight = opacity * __saturatef(luminance(mask));
        if (!(weight > 0.0f) || !isfinite(in.x) || !isfinite(in.y) || !isfinite(in.z)) {
            return in;
        }
        const float y = luminance(in);
        float3 gain = filter;
        if (toned) {
            const float q = __saturatef(y);
            const float t = shadows * (1.0f - q) * (1.0f - q) + midtones * 2.0f * q * (1.0f - q) +
                            highlights * q * q;
            const float warm = code_gain(-toning_density * t);
            gain.x *= warm;
            gain.z /= warm;
        }
        float4 out = make_float4(in.x * gain.x, in.y * gain.y, in.z * gain.z, in.w);
        const float y_out = luminance(out);
        if (preserve > 0.0f && y > 0.0f && y_out > 0.0f) {
            const float ratio = y / y_out;
            // ratio^p through exp2 and log2, which cost a fraction of a general power.
            const float scale = preserve == 1.0f ? ratio : exp2f(preserve * log2f(ratio));
            out.x *= scale;
            out.y *= scale;
            out.z *= scale;
        }
        return make_float4(in.x + (out.x - in.x) * weight, in.y + (out.y - in.y) * weight,
                           in.z + (out.z - in.z) * weight, in.w);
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
    float3 filter = make_float3(code_gain(cyan * density), code_gain(magenta * density),
                                code_gain(yellow * density));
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
    // A one-texel mask (the one made without a gate) covers every pixel alike: read once.
    if (overscan_mask.width == 1 && overscan_mask.height == 1) {
        const float4 mask = overscan_mask.read(0, 0);
        map_pixels(
            destination, [&](const float4& in) TALVOREN_INLINE_BODY { return head(in, mask); },
            source);
        return;
    }
    map_pixels(
        destination,
        [&](const float4& in, const float4& mask) TALVOREN_INLINE_BODY { return head(in, mask); },
        source, overscan_mask);
}
TALVOREN_REGISTER_KERNEL(kernel_color_head)
