// Clipping marks: a pixel whose largest colour channel is above `high` becomes red, else one
// whose smallest is below `low` blue, else it stays as it is; alpha is kept. A NaN channel
// counts as above.
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::texture2d;

// 0 source; 1 destination; 2 low; 3 high. Grid: the destination.
extern "C" __global__ void kernel_clipping_colors(texture2d<float4> source,
                                                  texture2d<float4> destination, float low,
                                                  float high) {
    const BlockFetch<> read_source(source, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 v = read_source(p.x, p.y);
        // Written so that a NaN fails every "at most" test.
        const bool above = !(v.x <= high && v.y <= high && v.z <= high);
        const bool below = v.x < low || v.y < low || v.z < low;
        if (above) {
            store(make_float4(1.0f, 0.0f, 0.0f, v.w), p.x, p.y);
        } else if (below) {
            store(make_float4(0.0f, 0.0f, 1.0f, v.w), p.x, p.y);
        } else {
            store(v, p.x, p.y);
        }
    });
}
TALVOREN_REGISTER_KERNEL(kernel_clipping_colors)
