// Normalisation of working-space values into the unit cube the film profile's tables cover,
// just before them. The working space holds display-encoded values that may lie outside 0..1
// (out-of-gamut negatives, highlights above white, whatever upstream made not finite); a table
// would clip each channel at the cube's faces on its own, which turns a bright saturated colour
// towards a primary or secondary.
//
// Model, per pixel (alpha kept; a colour inside the cube is left bit for bit):
// - a channel below 0 becomes 0, and so does a NaN or -inf one;
// - by default a colour whose largest channel lies above 1 is divided by it, so that it enters
//   the cube with its hue and saturation; a +inf channel becomes 1 and the finite ones beside it
//   0, the limit of that division;
// - with `per_channel` each channel above 1 is clipped to 1 on its own instead, as the tables'
//   faces would do.
#include <cfloat>

#include "kernels/device/block_map.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::map_pixels;
using talvoren::device::texture2d;

namespace {

__device__ __forceinline__ float at_least_black(float v) {
    // NaN is not at or above 0 and becomes 0; -0 is kept.
    return v >= 0.0f ? v : 0.0f;
}

// Of two values neither of which is NaN.
__device__ __forceinline__ float larger(float a, float b) {
    return a > b ? a : b;
}

// Plain comparisons and selects rather than branches, so that a row runs without mispredictions
// on the cpu.
__device__ __forceinline__ float4 into_cube(const float4& in, bool per_channel) {
    const float r = at_least_black(in.x);
    const float g = at_least_black(in.y);
    const float b = at_least_black(in.z);
    const float largest = larger(r, larger(g, b));
    // At least 1: a colour inside the cube is divided by 1, which leaves it exact. Taken on the
    // bits (the values are not negative, so their bits order as they do), so that the division
    // stays one division rather than a branch around it.
    const float divisor = __int_as_float(max(__float_as_int(largest), __float_as_int(1.0f)));
    const bool infinite = largest > FLT_MAX;
    const auto channel = [=](float c) TALVOREN_INLINE_BODY {
        const float scaled = c / divisor;
        const float limit = c > FLT_MAX ? 1.0f : 0.0f;
        const float fitted = infinite ? limit : scaled;
        const float clipped = c < 1.0f ? c : 1.0f;
        return per_channel ? clipped : fitted;
    };
    return make_float4(channel(r), channel(g), channel(b), in.w);
}

}  // namespace

// 0 source; 1 destination; 2 per_channel (clip each channel instead of scaling the colour).
// Grid: the destination.
extern "C" __global__ void kernel_talvoren_clut_normalize(texture2d<float4> source,
                                                          texture2d<float4> destination,
                                                          bool per_channel) {
    map_pixels(
        destination,
        [&](const float4& in) TALVOREN_INLINE_BODY { return into_cube(in, per_channel); }, source);
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_clut_normalize)
