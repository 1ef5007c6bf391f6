#include "talvoren/gpu/device_prelude.h"

#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::luminance;
using talvoren::device::prefetch_pass;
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
    const BlockFetch<> read_source(source, destination);
    const BlockFetch<> read_overlay(overlay, destination);
    const BlockFetch<> read_mask(mask, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 s = read_source(p.x, p.y);
        const float4 o = read_overlay(p.x, p.y);
        const float coverage = has_mask ? luminance(read_mask(p.x, p.y)) : 1.0f;
        const float weight = amount * coverage;
        float4 result;
        if (mode == 1) {
            const float added = talvoren::device::gain(weight);
            result = make_float4(s.x + o.x * added, s.y + o.y * added, s.z + o.z * added,
                                 s.w + o.w * added);
        } else {
            result = talvoren::device::lerp4(s, o, __saturatef(weight));
        }
        if (keep_alpha != 0) {
            result.w = s.w;
        }
        store(result, p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_blend)
