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

#include <type_traits>

#include "kernels/device/block_layers.h"
#include "kernels/device/block_prefetch.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"

using talvoren::device::add_light_of;
using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::Channels;
using talvoren::device::channels;
using talvoren::device::constant;
using talvoren::device::for_pixels_in;
using talvoren::device::layer;
using talvoren::device::light_of;
using talvoren::device::prefetch_block;
using talvoren::device::prefetch_pass;
using talvoren::device::quad_block_rows;
using talvoren::device::texel_of;
using talvoren::device::texture2d;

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
    const bool show_bloom = bloom_enabled && bloom_mask_view;
    const bool show_halation = halation_enabled && halation_mask_view;
    const auto mixed = [&](const auto& s, const auto& b, const auto& h) TALVOREN_INLINE_BODY {
        using T = std::remove_cvref_t<decltype(s.x)>;
        if (show_bloom || show_halation) {
            Channels<T> shown{constant<T>(0.0f), constant<T>(0.0f), constant<T>(0.0f), s.w};
            if (show_bloom) {
                shown = Channels<T>{b.x, b.y, b.z, s.w};
            }
            if (show_halation) {
                shown.x += light_of(h.x - s.x);
                shown.y += light_of(h.y - s.y);
                shown.z += light_of(h.z - s.z);
            }
            return shown;
        }
        Channels<T> out = s;
        if (halation_enabled) {
            out = Channels<T>{h.x, h.y, h.z, s.w};
        }
        if (bloom_enabled) {
            out = Channels<T>{add_light_of(out.x, b.x), add_light_of(out.y, b.y),
                              add_light_of(out.z, b.z), s.w};
        }
        return out;
    };
    // A disabled section's result is never read: the source stands in for it, unused.
    const texture2d<float4>& bloom = bloom_enabled ? bloom_result : source;
    const texture2d<float4>& halation = halation_enabled ? halation_result : source;
    if (quad_block_rows(destination, mixed, layer(source), layer(bloom), layer(halation))) {
        return;
    }
    const BlockFetch<> read_source(source, destination);
    const BlockFetch<> read_bloom(bloom, destination);
    const BlockFetch<> read_halation(halation, destination);
    const BlockStore store(destination);
    // Per pixel, a disabled section's texel is not fetched at all: the source's stands in.
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 s = read_source(p.x, p.y);
        const float4 b = bloom_enabled ? read_bloom(p.x, p.y) : s;
        const float4 h = halation_enabled ? read_halation(p.x, p.y) : s;
        store(texel_of(mixed(channels(s), channels(b), channels(h))), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_halation_bloom_mixer)
