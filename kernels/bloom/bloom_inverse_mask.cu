#include "talvoren/gpu/device_prelude.h"

// The inverse mask of the bloom: where the emitted light is absent (see film_bloom_kernel.cu).

#include "kernels/bloom/glow_presence.cuh"
#include "kernels/device/pixel.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::presence;
using talvoren::device::texture2d;

// Presence of the emitted light, reversed when `reversed` is set (it always is).
// 0 source (the emitted light); 1 destination; 2 reversed.
extern "C" __global__ void kernel_glowReveresedEdges(texture2d<float4> source,
                                                     texture2d<float4> destination, bool reversed) {
    const BlockFetch<> read_source(source, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float present = presence(read_source(p.x, p.y));
        const float mask = reversed ? 1.0f - present : present;
        store(make_float4(mask, mask, mask, 1.0f), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_glowReveresedEdges)
