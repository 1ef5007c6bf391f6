// Print saturation about luminance: each colour channel c becomes Y + (c - Y) saturation, Y the
// Rec. 709 luminance of the pixel's working-space code values, so 0 gives the grey of Y and 1
// the source (copied as it is). A pixel whose luminance is not finite stays as it is. Alpha is
// kept.
#include "kernels/device/block_map.h"
#include "kernels/device/block_pass.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::copy_pixels;
using talvoren::device::luminance;
using talvoren::device::map_pixels;
using talvoren::device::texture2d;

// 0 source; 1 destination; 2 reserved (not read); 3 saturation: a NaN copies. Grid: the
// destination.
extern "C" __global__ void kernel_film_saturation(texture2d<float4> source,
                                                  texture2d<float4> destination, float reserved,
                                                  float saturation) {
    (void)reserved;
    const bool copies = saturation == 1.0f || !isfinite(saturation);
    if (copies) {
        copy_pixels(source, destination);
        return;
    }
    // Selects rather than branches, so that a row runs in vector registers.
    map_pixels(
        destination,
        [&](const float4& in) TALVOREN_INLINE_BODY {
            const float y = luminance(in);
            const bool keep = !isfinite(y);
            return make_float4(keep ? in.x : y + (in.x - y) * saturation,
                               keep ? in.y : y + (in.y - y) * saturation,
                               keep ? in.z : y + (in.z - y) * saturation, in.w);
        },
        source);
}
TALVOREN_REGISTER_KERNEL(kernel_film_saturation)
