// Clipping marks: a pixel whose largest colour channel is above `high` becomes red, else one
// whose smallest is below `low` blue, else it stays as it is; alpha is kept. A NaN channel
// counts as above.
#include "kernels/device/block_map.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::map_pixels;
using talvoren::device::texture2d;

// 0 source; 1 destination; 2 low; 3 high. Grid: the destination.
extern "C" __global__ void kernel_clipping_colors(texture2d<float4> source,
                                                  texture2d<float4> destination, float low,
                                                  float high) {
    // Written so that a NaN fails every "at most" test.
    const auto mark = [&](const float4& v) TALVOREN_INLINE_BODY {
        // Selects rather than branches (& and | test every channel, with no jump between the
        // tests), so that a row runs in vector registers and random pixels cost no mispredicted
        // jumps.
        const bool within = (v.x <= high) & (v.y <= high) & (v.z <= high);
        const bool above = !within;
        const bool below = within & ((v.x < low) | (v.y < low) | (v.z < low));
        const bool kept = within & !below;
        return make_float4(above ? 1.0f : (kept ? v.x : 0.0f), kept ? v.y : 0.0f,
                           below ? 1.0f : (kept ? v.z : 0.0f), v.w);
    };
    map_pixels(destination, mark, source);
}
TALVOREN_REGISTER_KERNEL(kernel_clipping_colors)
