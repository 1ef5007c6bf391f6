// Expand: the black point `blacks` goes to 0 and the white point `whites` to 1, the range between
// them stretched linearly (and beyond them extended), in the working space's code values. Mode 0
// (Normal) stretches each channel; mode 1 (Luma) stretches the Rec. 709 luminance and adds its
// change to every channel, so the colour differences stay. Any other mode is Normal. `impact`
// (clamped to 0..1, NaN 0) mixes the stretch with the source, which makes one affine map
// v gain + offset of the three. The points are read as 0 and 1 when not finite, and the span
// between them is at least 1/1024 so that the stretch never divides by zero. In mode 1 a pixel
// whose luminance is not finite stays as it is; the neutral map (0 and 1, or impact 0) copies.
// Alpha is kept.
#include "kernels/device/block_map.h"
#include "kernels/device/block_pass.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::copy_pixels;
using talvoren::device::luminance;
using talvoren::device::map_pixels;
using talvoren::device::texture2d;

namespace {

constexpr float smallest_span = 1.0f / 1024.0f;
constexpr int luma_mode = 1;

}  // namespace

// 0 source; 1 destination; 2 blacks; 3 whites (both as fractions of 1); 4 impact; 5 mode.
// Grid: the destination.
extern "C" __global__ void kernel_film_expand(texture2d<float4> source,
                                              texture2d<float4> destination, float blacks,
                                              float whites, float impact, int mode) {
    const float low = isfinite(blacks) ? blacks : 0.0f;
    const float high = isfinite(whites) ? whites : 1.0f;
    const float span = max(high - low, smallest_span);
    const float amount = __saturatef(impact);
    const float gain = 1.0f + amount * (1.0f / span - 1.0f);
    const float offset = -amount * low / span;
    const bool copies = gain == 1.0f && offset == 0.0f;
    if (copies) {
        copy_pixels(source, destination);
        return;
    }
    if (mode != luma_mode) {
        map_pixels(
            destination,
            [&](const float4& in) TALVOREN_INLINE_BODY {
                return make_float4(in.x * gain + offset, in.y * gain + offset, in.z * gain + offset,
                                   in.w);
            },
            source);
        return;
    }
    map_pixels(
        destination,
        [&](const float4& in) TALVOREN_INLINE_BODY {
            const float y = luminance(in);
            // Selects rather than branches, so that a row runs in vector registers.
            const bool keep = !isfinite(y);
            const float change = y * gain + offset - y;
            return make_float4(keep ? in.x : in.x + change, keep ? in.y : in.y + change,
                               keep ? in.z : in.z + change, in.w);
        },
        source);
}
TALVOREN_REGISTER_KERNEL(kernel_film_expand)
