// The output blend: input + (processed - input) x opacity, with the processed source taken as it
// stands at opacity 1 and the input at 0, so neither end mixes in the other's NaN or infinity.
#include "kernels/device/block_copy.h"
#include "kernels/device/block_map.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::copied_block_rows;
using talvoren::device::lerp4;
using talvoren::device::map_pixels;
using talvoren::device::texture2d;

// 0 source (processed); 1 destination; 2 input (unprocessed); 3 opacity (0..1).
// Grid: the destination.
extern "C" __global__ void kernel_talvoren_output_blend(texture2d<float4> source,
                                                        texture2d<float4> destination,
                                                        texture2d<float4> input, float opacity) {
    const texture2d<float4>& only =
        opacity == 1.0f ? source : input;  // what an end of the range copies
    if (opacity == 1.0f || opacity == 0.0f) {
        if (!copied_block_rows(only, destination)) {
            map_pixels(
                destination, [](const float4& v) TALVOREN_INLINE_BODY { return v; }, only);
        }
        return;
    }
    map_pixels(
        destination,
        [=](const float4& s, const float4& i) TALVOREN_INLINE_BODY { return lerp4(i, s, opacity); },
        source, input);
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_output_blend)
