#include "kernels/device/block_copy.h"
#include "kernels/device/pixel.h"
#include "kernels/device/working_space.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::copied_block_rows;
using talvoren::device::for_pixels_in;
using talvoren::device::linear_from_working;
using talvoren::device::luminance;
using talvoren::device::texture2d;
using talvoren::device::working_from_linear;

// 0 source; 1 destination; 2 temperature; 3 tint (both -0.8..0.8, 0 neutral). Grid: the
// destination. Temperature tilts red against blue and tint green against magenta by up to
// 0.8 stops in linear light; the gains are normalised so that grey keeps its luminance.
extern "C" __global__ void kernel_white_balance(texture2d<float4> source,
                                                texture2d<float4> destination, float temperature,
                                                float tint) {
    if (temperature == 0.0f && tint == 0.0f && copied_block_rows(source, destination)) {
        return;
    }
    const BlockFetch<> read_source(source, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 in = read_source(p.x, p.y);
        if (temperature == 0.0f && tint == 0.0f) {
            store(in, p.x, p.y);
            return;
        }
        float3 gain = make_float3(exp2f(temperature), exp2f(-tint), exp2f(-temperature));
        const float grey = luminance(gain);
        gain = make_float3(gain.x / grey, gain.y / grey, gain.z / grey);
        const float3 light = linear_from_working(in);
        store(working_from_linear(make_float3(light.x * gain.x, light.y * gain.y, light.z * gain.z),
                                  in.w),
              p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_white_balance)
