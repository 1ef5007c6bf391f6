// Film compression: the highlight shoulder of a negative, on the working-space values (display
// encoded, so the roll-off is even to the eye).
//
// Model. The knee sits at white x (1 - range): below it nothing changes; above it values roll
// off toward the white point, which they approach but never reach (kernels/device/
// highlight_shoulder.h: a rational roll-off of slope 1 at the knee, so there is no jump).
// Two ways of applying it are mixed by colour density:
// - per channel (density 0): each channel takes the shoulder on its own, so a bright colour's
//   strong channels are held back more than its weak ones and highlights thin towards white, as
//   dye layers saturating one after another do;
// - by luma (density 1): the luma (Rec. 709 weights over the encoded values) takes the shoulder
//   and the three channels are scaled with it, so highlights keep their colour.
// Impact mixes the result with the source; impact 0 gives the source bit for bit. Both ways only
// lower values, so the luma never rises and no non-negative channel does; both are monotonic
// along a ray of one colour, and so is their mix.
// Non-finite: a pixel with a non-finite channel has no luma and takes the per-channel shoulder
// alone, in full: a NaN channel stays NaN, +inf becomes the white point, -inf stays. Alpha is
// kept.
#include "kernels/device/block_map.h"
#include "kernels/device/highlight_shoulder.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::highlight_shoulder;
using talvoren::device::lerp4;
using talvoren::device::luminance;
using talvoren::device::map_pixels;
using talvoren::device::texture2d;

namespace {

struct Shoulder {
    float knee;
    float white;

    __device__ __forceinline__ float4 operator()(const float4& v) const {
        return highlight_shoulder(v, knee, white);
    }
};

// Selects rather than branches, so that a row runs in vector registers on the cpu.
__device__ __forceinline__ float4 compressed(const float4& in, const Shoulder& shoulder,
                                             float impact, float density) {
    const float luma = luminance(in);
    const bool has_luma = isfinite(luma);
    // The three channels and the luma through the shoulder at once (the luma in alpha's place).
    const float4 alone = shoulder(make_float4(in.x, in.y, in.z, luma));
    // Up to the knee the shoulder keeps the luma, so the scale is exactly 1 (a luma of 0 is
    // divided as 1 / 1).
    const float zero_luma = luma == 0.0f ? 1.0f : 0.0f;
    const float scale = (alone.w + zero_luma) / (luma + zero_luma);
    // Channel by channel as lerp4 weighs them (four lanes at once on the cpu); alpha is kept.
    const float4 kept_colour = make_float4(in.x * scale, in.y * scale, in.z * scale, in.w * scale);
    const float4 target = lerp4(alone, kept_colour, density);
    const float4 out = has_luma ? lerp4(in, target, impact) : alone;
    return make_float4(out.x, out.y, out.z, in.w);
}

}  // namespace

// 0 source; 1 destination; 2 impact (0..1: how much of the shoulder is applied); 3 range
// (0..0.9: how far below the white point the knee sits, as a fraction of it); 4 white_point (the
// level highlights roll off toward, 1 the working space's white); 5 color_density (0..1: per
// channel to by luma). A white point not above 0 leaves the source as it is. Grid: the
// destination.
extern "C" __global__ void kernel_talvoren_film_compression(texture2d<float4> source,
                                                            texture2d<float4> destination,
                                                            float impact, float range,
                                                            float white_point,
                                                            float color_density) {
    const bool copies = impact == 0.0f || !(white_point > 0.0f);
    const float fraction = range > 0.0f ? min(range, 1.0f) : 0.0f;
    const Shoulder shoulder{white_point * (1.0f - fraction), white_point};
    if (copies) {
        map_pixels(
            destination, [](const float4& in) TALVOREN_INLINE_BODY { return in; }, source);
        return;
    }
    const float strength = impact;
    const float density = color_density;
    map_pixels(
        destination,
        [=](const float4& in)
            TALVOREN_INLINE_BODY { return compressed(in, shoulder, strength, density); },
        source);
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_film_compression)
