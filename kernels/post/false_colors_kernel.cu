// False colours: the Rec. 709 luma l of the working-space value picks palette row
// floor(count x clamp(l, 0, 1)), at most count - 1 (a NaN luma row 0); the pixel takes that
// row's colour and keeps its alpha.
#include "kernels/device/block_map.h"
#include "kernels/device/pixel.h"
#include "kernels/device/written_texture.h"
#include "kernels/post/false_colour_rows.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::false_coloured_block_rows;
using talvoren::device::luminance;
using talvoren::device::map_pixels;
using talvoren::device::texture2d;
using talvoren::device::written_texture2d;

// 0 source; 1 destination; 2 palette (count RGB rows of floats); 3 count. Grid: the destination.
extern "C" __global__ void kernel_falseColor(texture2d<float4> source,
                                             written_texture2d<float4> destination,
                                             const float* palette, int count) {
    if (false_coloured_block_rows(source, destination, palette, count)) {
        return;
    }
    const float rows = static_cast<float>(count);
    // By copy, so that the cpu keeps the palette and the count in registers.
    const auto paint = [=](const float4& v) TALVOREN_INLINE_BODY {
        if (count <= 0) {
            return v;
        }
        const float l = luminance(v);
        // NaN fails the test and takes row 0.
        const float level = l > 0.0f ? min(l, 1.0f) : 0.0f;
        // level is at least 0, where truncation is the floor.
        const int row = min(static_cast<int>(rows * level), count - 1);
        const float* colour = palette + 3 * row;
        return make_float4(colour[0], colour[1], colour[2], v.w);
    };
    map_pixels(destination, paint, source);
}
TALVOREN_REGISTER_KERNEL(kernel_falseColor)
