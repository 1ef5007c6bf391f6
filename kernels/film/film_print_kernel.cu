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
#include "kernels/device/colour_wise.h"
#include "kernels/device/cube_lookup.h"
#include "kernels/device/cube_quads.h"
#include "kernels/device/cube_texels.h"
#include "kernels/device/pixel.h"
#include "kernels/device/series_exp2.h"
#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/texture3d.h"

using talvoren::device::Channels;
using talvoren::device::colour_wise;
using talvoren::device::constant;
using talvoren::device::convert_separable_into;
using talvoren::device::copy_pixels;
using talvoren::device::CubeTexels;
using talvoren::device::is_lookup_cube;
using talvoren::device::map_cube_pixels;
using talvoren::device::select;
using talvoren::device::series_exp2;
using talvoren::device::series_log2;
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
template <typename F>
__device__ __forceinline__ F rolled_off(const F& past, float room) {
    return room * past / (room + past);
}

// x rolled off into the range beyond its knees, untouched between them; selects, so that one
// channel or several in vector lanes take the same arithmetic.
template <typename F>
__device__ __forceinline__ F limited(const F& x, const PrintRange& range) {
    const F above = range.shoulder + rolled_off(x - range.shoulder, range.top - range.shoulder);
    const F below = range.toe - rolled_off(range.toe - x, range.toe - range.bottom);
    return select(x > range.shoulder, above, select(x < range.toe, below, x));
}

struct PrintSettings {
    float exposure;
    bool limiter;
    float contrast;
    float color_density;
    PrintRange range;

    // A channel's stops from its code value, exposed and graded about mid grey.
    template <typename F>
    __device__ __forceinline__ F graded(const F& code) const {
        const F x = display_gamma * series_log2(code);
        // log2 of 0 is -inf; a NaN fails the test and reads as the darkest stop as well.
        const F stops = x > darkest_stop ? x : constant<F>(darkest_stop);
        return mid_grey_stop + (stops + exposure - mid_grey_stop) * (1.0f + contrast);
    }

    // A graded channel parted from the channels' mean and limited, back to a code value.
    template <typename F>
    __device__ __forceinline__ F printed(const F& x, const F& mean) const {
        const F v = mean + (x - mean) * (1.0f + color_density);
        return series_exp2((limiter ? limited(v, range) : v) / display_gamma);
    }

    // A channel's own part of the voxel (convert_separable_into): its stops, graded.
    template <typename F>
    __device__ __forceinline__ F own(const F& code) const {
        return graded(code);
    }

    // The part over the three graded channels, with the code's alpha.
    template <typename F>
    __device__ __forceinline__ Channels<F> joined(const Channels<F>& stops) const {
        const F mean = (stops.x + stops.y + stops.z) * (1.0f / 3.0f);
        return {printed(stops.x, mean), printed(stops.y, mean), printed(stops.z, mean), stops.w};
    }

    // The cube's voxel for a code value, through series_exp2.h's exp2 and log2 (the same on
    // both cpu paths, the device's own on a GPU). Written once over F: one voxel, or four in
    // vector lanes.
    template <typename F>
    __device__ __forceinline__ Channels<F> operator()(const Channels<F>& code) const {
        return joined(Channels<F>{own(code.x), own(code.y), own(code.z), code.w});
    }
};

// Each channel of the source mixed with its print by s, what lay beyond the cube (finite
// channels: v - 1 above it, v below 0) carried over; a channel that is not finite keeps its
// value, and so does alpha. Selects over F: one channel, or the four of a texel in vector lanes.
template <typename F>
__device__ __forceinline__ F mixed(const F& source, const F& print, float s) {
    const F zero{};
    const F beyond = source > 1.0f ? source - 1.0f : (source < zero ? source : zero);
    const F out = source + (print + beyond - source) * s;
    // x - x is 0 for finite x only.
    return source - source == zero ? out : source;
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
    convert_separable_into(identity, print_lut, print);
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
    const CubeTexels table(print_lut);
    with_voxels(table, [&](const auto& voxels) TALVOREN_INLINE_BODY {
        map_cube_pixels(
            destination, voxels, static_cast<int>(print_lut.width),
            [s](const float4& in, const float4& print) TALVOREN_INLINE_BODY {
                return colour_wise([s](const auto& v, const auto& p)
                                       TALVOREN_INLINE_BODY { return mixed(v, p, s); },
                                   in, print);
            },
            source);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_film_print)
