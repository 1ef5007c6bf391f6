// Clipping marks: a pixel whose largest colour channel is above `high` becomes red, else one
// whose smallest is below `low` blue, else it stays as it is; alpha is kept. A NaN channel
// counts as above.
#include "kernels/device/lanes.h"
#include "kernels/device/layer_pass.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::Channels;
using talvoren::device::constant;
using talvoren::device::pixel_pass;
using talvoren::device::texture2d;

// 0 source; 1 destination; 2 low; 3 high. Grid: the destination.
extern "C" __global__ void kernel_clipping_colors(texture2d<float4> source,
                                                  texture2d<float4> destination, float low,
                                                  float high) {
    // Written so that a NaN fails every "at most" test; selects rather than branches (& and |
    // test every channel), so that four pixels run in vector lanes on the cpu.
    pixel_pass(source, destination, [=](const auto& v) TALVOREN_INLINE_BODY {
        using T = std::remove_cvref_t<decltype(v.x)>;
        const T hi = constant<T>(high);
        const T lo = constant<T>(low);
        const T one = constant<T>(1.0f);
        const T zero = constant<T>(0.0f);
        const auto within = (v.x <= hi) & (v.y <= hi) & (v.z <= hi);
        const auto below = within & ((v.x < lo) | (v.y < lo) | (v.z < lo));
        const auto kept = within & (below == 0);
        return Channels<T>{within == 0 ? one : (kept ? v.x : zero), kept ? v.y : zero,
                           below ? one : (kept ? v.z : zero), v.w};
    });
}
TALVOREN_REGISTER_KERNEL(kernel_clipping_colors)
