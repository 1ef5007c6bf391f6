#include "talvoren/gpu/device_prelude.h"

// Halation and bloom combined, pixel by pixel.
//
// Both effects are light added by the film around highlights, each rendered from the same
// source: the halation result is the whole halated frame, the bloom result the bloom's added
// layer alone. The combined frame is the halated frame (the source when halation is off) plus
// the bloom layer, added channel by channel where it is above 0, as the lone bloom adds it.
// A section's mask view shows its layer: the bloom's as rendered, the halation's as what it
// added to the source (at least 0, so the blue it compensates away does not show); with both
// views on, the two layers summed. A mask view of a disabled section is ignored, and a disabled
// section's result is never read (it holds nothing). Alpha is always the source's; with both
// sections off the source passes bit for bit.

#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::light;
using talvoren::device::prefetch_block;
using talvoren::device::prefetch_pass;
using talvoren::device::texture2d;

namespace {

__device__ inline float add_light(float source, float added) {
    return added > 0.0f ? source + added : source;
}

}  // namespace

// 0 source; 1 destination; 2 bloom_result: the bloom layer; 3 halation_result: the halated
// frame (both of the destination's extent); 4 bloom_enabled; 5 halation_enabled;
// 6 bloom_mask_view; 7 halation_mask_view: the user's choices.
extern "C" __global__ void kernel_halation_bloom_mixer(
    texture2d<float4> source, texture2d<float4> destination, texture2d<float4> bloom_result,
    texture2d<float4> halation_result, bool bloom_enabled, bool halation_enabled,
    bool bloom_mask_view, bool halation_mask_view) {
    // The results of enabled sections only: a disabled one's is never written.
    prefetch_pass(destination, source);
    if (bloom_enabled) {
        prefetch_block(bloom_result);
    }
    if (halation_enabled) {
        prefetch_block(halation_result);
    }
    const BlockFetch<> read_source(source, destination);
    const BlockFetch<> read_bloom(bloom_result, destination);
    const BlockFetch<> read_halation(halation_result, destination);
    const BlockStore store(destination);
    const bool show_bloom = bloom_enabled && bloom_mask_view;
    const bool show_halation = halation_enabled && halation_mask_view;
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 s = read_source(p.x, p.y);
        if (show_bloom || show_halation) {
            float4 layer = make_float4(0.0f, 0.0f, 0.0f, s.w);
            if (show_bloom) {
                const float4 b = read_bloom(p.x, p.y);
                layer = make_float4(b.x, b.y, b.z, s.w);
            }
            if (show_halation) {
                const float4 h = read_halation(p.x, p.y);
                layer.x += light(h.x - s.x);
                layer.y += light(h.y - s.y);
                layer.z += light(h.z - s.z);
            }
            store(layer, p.x, p.y);
            return;
        }
        float4 out = s;
        if (halation_enabled) {
            const float4 h = read_halation(p.x, p.y);
            out = make_float4(h.x, h.y, h.z, s.w);
        }
        if (bloom_enabled) {
            const float4 b = read_bloom(p.x, p.y);
            out = make_float4(add_light(out.x, b.x), add_light(out.y, b.y), add_light(out.z, b.z),
                              s.w);
        }
        store(out, p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_halation_bloom_mixer)
