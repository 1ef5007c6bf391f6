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
#include "kernels/device/block_layers.h"
#include "kernels/device/block_map.h"
#include "kernels/device/block_octets.h"
#include "kernels/device/block_prefetch.h"
#include "kernels/device/highlight_shoulder.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::channels;
using talvoren::device::Channels;
using talvoren::device::constant;
using talvoren::device::highlight_shoulder;
using talvoren::device::layer;
using talvoren::device::luminance_of;
using talvoren::device::map_pixels;
using talvoren::device::octet_block_rows;
using talvoren::device::prefetch_pass;
using talvoren::device::texel_of;
using talvoren::device::texture2d;

namespace {

struct Shoulder {
    float knee;
    float white;

    template <typename F>
    __device__ __forceinline__ F operator()(const F& v) const {
        return highlight_shoulder(v, knee, white);
    }
};

// Written once over F (lanes.h; on the cpu also eight lanes of block_octets.h), with selects
// rather than branches.
template <typename F>
__device__ __forceinline__ Channels<F> compressed(const Channels<F>& in, const Shoulder& shoulder,
                                                  float impact, float density) {
    const F zero{};
    const F one = constant<F>(1.0f);
    // Rec. 709 over the encoded values.
    const F luma = luminance_of(in);
    const auto has_luma = luma - luma == zero;  // finite
    const F alone_luma = shoulder(luma);
    // Up to the knee the shoulder keeps the luma, so the scale is exactly 1 (a luma of 0 is
    // divided as 1 / 1).
    const F zero_luma = luma == zero ? one : zero;
    const F scale = (alone_luma + zero_luma) / (luma + zero_luma);
    const auto channel = [&](const F& v) TALVOREN_INLINE_BODY {
        const F own = shoulder(v);
        const F kept_colour = v * scale;
        const F target = own + (kept_colour - own) * density;
        return has_luma ? v + (target - v) * impact : own;
    };
    return Channels<F>{channel(in.x), channel(in.y), channel(in.z), in.w};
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
    const auto pixel = [=](const auto& in) TALVOREN_INLINE_BODY {
        return compressed(in, shoulder, strength, density);
    };
    prefetch_pass(destination, source);
    if (octet_block_rows(destination, pixel, layer(source))) {
        return;
    }
    map_pixels(
        destination,
        [&](const float4& in) TALVOREN_INLINE_BODY { return texel_of(pixel(channels(in))); },
        source);
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_film_compression)
