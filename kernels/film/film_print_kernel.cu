// Print emulation: the print settings rendered into a cube over the working space's 0..1 range
// once, then the frame through that cube.
//
// The print model, per channel of the identity cube's colour (working code values, display
// encoded with gamma 2.4), in stops of linear light x = 2.4 log2(code) (at least -64):
// - exposure adds its EV to x;
// - tonal contrast c scales x about mid grey (log2 0.18) by 1 + c;
// - colour density k scales each channel's distance from the mean of the three by 1 + k: denser
//   dyes part the channels further, k = -1 leaves the grey of their mean;
// - with the range limiter the print stock bounds the result: a density range of
//   `print_density` (D-max, at least 1) below paper white and one stop of headroom above it,
//   x kept from a stop below white down to four stops (or half the range) above the print's
//   black, each end rolled into its limit as room u / (1 + u), u the distance past the knee over
//   the room left (slope 1 at the knee).
// The code value written is exp2(x / 2.4). Neutral settings without the limiter give the
// identity. `print_model` names the stock; this model has one stock curve and does not read it.
//
// The frame pass looks each pixel up in the cube (trilinearly; a channel is clamped to the cube,
// a NaN reads as 0) and carries whatever lay beyond the cube through unchanged, so the print is
// continuous at the cube's faces. Each channel becomes source + (print - source) s; a channel
// that is not finite keeps its value, and s = 0 (or not a number) copies the source. Alpha is
// kept.
#include "kernels/device/block_cube_map.h"
#include "kernels/device/block_pass.h"
#include "kernels/device/cube_lookup.h"
#include "kernels/device/cube_texels.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/texture3d.h"

using talvoren::device::convert_into;
using talvoren::device::copy_pixels;
using talvoren::device::cube_lookup;
using talvoren::device::CubeTexels;
using talvoren::device::is_lookup_cube;
using talvoren::device::map_cube_pixels;
using talvoren::device::texture2d;
using talvoren::device::texture3d;
using talvoren::device::with_voxels;

namespace {

constexpr float display_gamma = 2.4f;
constexpr float darkest_stop = -64.0f;
constexpr float mid_grey_stop = -2.4739312f;     // log2 0.18
constexpr float stops_per_density = 3.3219281f;  // log2 10
constexpr float headroom_stops = 1.0f;
constexpr float shoulder_knee = -1.0f;
constexpr float toe_width = 4.0f;

// The stock's limits in stops of linear light around paper white (0).
struct PrintRange {
    float bottom;
    float toe;
    float shoulder;
    float top;
};

__device__ inline PrintRange print_range(float print_density) {
    // A NaN density reads as the smallest range.
    const float density = print_density > 1.0f ? print_density : 1.0f;
    const float bottom = -density * stops_per_density;
    const float toe = bottom + min(toe_width, (shoulder_knee - bottom) * 0.5f);
    return PrintRange{bottom, toe, shoulder_knee, headroom_stops};
}

// How far past a knee a value goes, rolled off into the room left beyond it.
__device__ __forceinline__ float rolled_off(float past, float room) {
    return room * past / (room + past);
}

// x rolled off into the range beyond its knees, untouched between them.
__device__ __forceinline__ float limited(float x, const PrintRange& range) {
    if (x > range.shoulder) {
        return range.shoulder + rolled_off(x - range.shoulder, range.top - range.shoulder);
    }
    if (x < range.toe) {
        return range.toe - rolled_off(range.toe - x, range.toe - range.bottom);
    }
    return x;
}

__device__ __forceinline__ float stops_of(float code) {
    const float x = display_gamma * log2f(code);
    // log2 of 0 is -inf; a NaN fails the test and reads as the darkest stop as well.
    return x > darkest_stop ? x : darkest_stop;
}

struct PrintSettings {
    float exposure;
    bool limiter;
    float contrast;
    float color_density;
    PrintRange range;
};

__device__ __forceinline__ float4 printed(const float4& code, const PrintSettings& print) {
    float x[3] = {stops_of(code.x), stops_of(code.y), stops_of(code.z)};
    for (float& v : x) {
        v = mid_grey_stop + (v + print.exposure - mid_grey_stop) * (1.0f + print.contrast);
    }
    const float mean = (x[0] + x[1] + x[2]) * (1.0f / 3.0f);
    for (float& v : x) {
        v = mean + (v - mean) * (1.0f + print.color_density);
        if (print.limiter) {
            v = limited(v, print.range);
        }
    }
    return make_float4(exp2f(x[0] / display_gamma), exp2f(x[1] / display_gamma),
                       exp2f(x[2] / display_gamma), code.w);
}

// What lay beyond the cube on a finite channel (0 inside it).
__device__ __forceinline__ float beyond_cube(float v) {
    return v > 1.0f ? v - 1.0f : (v < 0.0f ? v : 0.0f);
}

__device__ __forceinline__ float mixed(float source, float print, float s) {
    return isfinite(source) ? source + (print + beyond_cube(source) - source) * s : source;
}

}  // namespace

// 0 identity (the 65^3 identity cube); 1 print_lut (written); 2 exposure: EV; 3
// print_film_emulation: the range limiter; 4 tonal_contrast; 5 print_density: the stock's D-max;
// 6 color_density; 7 print_model. Grid: the print cube.
extern "C" __global__ void kernel_film_print_lut(texture3d<float4> identity,
                                                 texture3d<float4> print_lut, float exposure,
                                                 bool print_film_emulation, float tonal_contrast,
                                                 float print_density, float color_density,
                                                 int print_model) {
    (void)print_model;
    const PrintSettings print{exposure, print_film_emulation, tonal_contrast, color_density,
                              print_range(print_density)};
    convert_into(identity, print_lut,
                 [&](const float4& code) TALVOREN_INLINE_BODY { return printed(code, print); });
}
TALVOREN_REGISTER_KERNEL(kernel_film_print_lut)

// 0 source; 1 destination; 2 print_lut (the print cube); 3 strength: s, clamped to 0..1. A cube
// smaller than 2 points along any axis copies. Grid: the destination.
extern "C" __global__ void kernel_film_print(texture2d<float4> source,
                                             texture2d<float4> destination,
                                             texture3d<float4> print_lut, float strength) {
    const float s = strength > 0.0f ? min(strength, 1.0f) : 0.0f;
    const bool copies = s == 0.0f || !is_lookup_cube(print_lut);
    if (copies) {
        copy_pixels(source, destination);
        return;
    }
    const int size = static_cast<int>(print_lut.width);
    const CubeTexels table(print_lut);
    with_voxels(table, [&](const auto& voxels) TALVOREN_INLINE_BODY {
        const auto pixel = [voxels, size, s](const float4& in) TALVOREN_INLINE_BODY {
            const float3 print = cube_lookup(voxels, size, in);
            return make_float4(mixed(in.x, print.x, s), mixed(in.y, print.y, s),
                               mixed(in.z, print.z, s), in.w);
        };
        map_cube_pixels(destination, voxels, size, pixel, source);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_film_print)
