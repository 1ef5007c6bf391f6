#include "talvoren/gpu/device_prelude.h"

#include <type_traits>

#include "kernels/device/block_layers.h"
#include "kernels/device/block_prefetch.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::Channels;
using talvoren::device::constant;
using talvoren::device::for_pixels_in;
using talvoren::device::layer;
using talvoren::device::light_of;
using talvoren::device::luminance;
using talvoren::device::luminance_of;
using talvoren::device::prefetch_pass;
using talvoren::device::quad_block_rows;
using talvoren::device::saturate_of;
using talvoren::device::texture2d;

// The overlay laid over the source through the mask: weight = amount x the mask's luminance at
// the pixel (the mask is stretched over the frame). Mode 0 mixes towards the overlay (weight
// saturated to 0..1), mode 1 adds the overlay times the weight (weight at least 0). NaN weights
// become 0. keep_alpha 1 keeps the source's alpha, 0 treats alpha like the colour.
//   source, destination; overlay: read at the destination's pixel
//   has_mask: whether the mask weighs the overlay; amount; mode; keep_alpha
//   mask: stretched over the frame
extern "C" __global__ void kernel_blend(texture2d<float4> source, texture2d<float4> destination,
                                        texture2d<float4> overlay, bool has_mask, float amount,
                                        int mode, int keep_alpha, texture2d<float4> mask) {
    prefetch_pass(destination, source, overlay);
    const bool add = mode == 1;
    const bool keep = keep_alpha != 0;
    const auto blended = [&](const auto& s, const auto& o, const auto& m) TALVOREN_INLINE_BODY {
        using T = std::remove_cvref_t<decltype(s.x)>;
        const T weight = amount * (has_mask ? luminance_of(m) : constant<T>(1.0f));
        Channels<T> result;
        if (add) {
            const T added = light_of(weight);
            result = Channels<T>{s.x + o.x * added, s.y + o.y * added, s.z + o.z * added,
                                 s.w + o.w * added};
        } else {
            const T t = saturate_of(weight);
            result = Channels<T>{s.x + (o.x - s.x) * t, s.y + (o.y - s.y) * t,
                                 s.z + (o.z - s.z) * t, s.w + (o.w - s.w) * t};
        }
        if (keep) {
            result.w = s.w;
        }
        return result;
    };
    // Without a mask the source stands in for it, unread.
    const texture2d<float4>& weights = has_mask ? mask : source;
    if (quad_block_rows(destination, blended, layer<true>(source), layer<true>(overlay),
                        layer<true>(weights))) {
        return;
    }
    const BlockFetch<> read_source(source, destination);
    const BlockFetch<> read_overlay(overlay, destination);
    const BlockFetch<> read_mask(mask, destination);
    const BlockStore store(destination);
    // The float4 forms a GPU takes, whose NaNs come out of the same operands as before.
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 s = read_source(p.x, p.y);
        const float4 o = read_overlay(p.x, p.y);
        const float coverage = has_mask ? luminance(read_mask(p.x, p.y)) : 1.0f;
        const float weight = amount * coverage;
        float4 result;
        if (add) {
            const float added = talvoren::device::gain(weight);
            result = make_float4(s.x + o.x * added, s.y + o.y * added, s.z + o.z * added,
                                 s.w + o.w * added);
        } else {
            result = talvoren::device::lerp4(s, o, __saturatef(weight));
        }
        if (keep) {
            result.w = s.w;
        }
        store(result, p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_blend)
