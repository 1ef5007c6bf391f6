#include "talvoren/gpu/device_prelude.h"

// The inverse mask of the bloom: where the emitted light is absent (see film_bloom_kernel.cu).

#include <type_traits>

#include "kernels/bloom/glow_presence.cuh"
#include "kernels/device/layer_pass.h"

using talvoren::device::Channels;
using talvoren::device::constant;
using talvoren::device::pixel_pass;
using talvoren::device::presence;
using talvoren::device::texture2d;

// Presence of the emitted light, reversed when `reversed` is set (it always is).
// 0 source (the emitted light); 1 destination; 2 reversed.
extern "C" __global__ void kernel_glowReveresedEdges(texture2d<float4> source,
                                                     texture2d<float4> destination, bool reversed) {
    pixel_pass(source, destination, [&](const auto& texel) TALVOREN_INLINE_BODY {
        using T = std::remove_cvref_t<decltype(texel.x)>;
        const T present = presence(texel);
        const T mask = reversed ? 1.0f - present : present;
        return Channels<T>{mask, mask, mask, constant<T>(1.0f)};
    });
}
TALVOREN_REGISTER_KERNEL(kernel_glowReveresedEdges)
