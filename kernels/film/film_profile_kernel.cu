// A film stock's (or print medium's) profile applied per pixel, through the profile's first
// three tables (kernels/device/cube_lookup.h: 3D tables over the unit cube, each channel clamped
// to it, interpolated trilinearly).
//
// Model. Table 0 is the stock developed normally, table 1 pushed, table 2 pulled. For each
// pixel:
// 1. The colour the tables read: a non-finite channel as the cube takes it (NaN and -inf 0,
//    +inf 1).
// 2. Compression (when on, at impact k > 0): each channel above 1 - k / 4 is rolled into the top
//    of the cube by the highlight shoulder (kernels/device/highlight_shoulder.h), so highlights
//    above the cube keep their separation instead of clipping at its face. Off, the cube's face
//    clips them.
// 3. Push/pull: the look is table 0 weighed by w = exp(-0.5 (2 iso)^2) (bound by the host), the
//    development table (1 for an iso index above 0, 2 below) by 1 - w: box speed is the normal
//    look alone, half a stop off 61 % of it, the development table taking over as the index
//    grows.
// 4. Paper compensation (when on): the look's black (of colour 0) and white (of colour 1) are
//    stretched back to 0 and 1 per channel, taking the paper base's tint and density out, for a
//    print medium to put its own. A channel whose white does not lie above its black is kept.
// 5. Profile amount a: look a + colour (1 - a), the colour of step 1; a = 0 copies the source
//    bit for bit. Alpha is kept.
// Identity tables give the colour clamped to the cube at every iso index, without compression.
#include <type_traits>

#include "kernels/device/block_copy.h"
#include "kernels/device/block_map.h"
#include "kernels/device/block_profile_rows.h"
#include "kernels/device/cube_lookup.h"
#include "kernels/device/cube_texels.h"
#include "kernels/device/highlight_shoulder.h"
#include "kernels/device/pixel.h"
#include "kernels/device/profile_steps.h"
#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/texture3d.h"

using talvoren::device::as_the_cube_reads;
using talvoren::device::cell_lookup;
using talvoren::device::copied_block_rows;
using talvoren::device::cube_cell;
using talvoren::device::CubeCell;
using talvoren::device::CubeTexels;
using talvoren::device::highlight_shoulder;
using talvoren::device::is_lookup_cube;
using talvoren::device::lerp4;
using talvoren::device::map_pixels;
using talvoren::device::profile_block_rows;
using talvoren::device::stretched;
using talvoren::device::texture2d;
using talvoren::device::texture3d;
using talvoren::device::weighed_keeping_alpha;
using talvoren::device::with_voxels;

namespace {

// The part of the cube below its top face that compression at full impact rolls highlights into.
constexpr float shoulder_width = 0.25f;
// A span of a channel's look below which paper compensation leaves it alone.
constexpr float smallest_paper_span = 1e-6f;

// Normal look and development table mixed (step 3 of the model); Voxels: CubeTexels or a
// reader with_voxels gives. Tables of one size share the cell of a colour.
template <typename Normal, typename Developed>
struct Look {
    const Normal& normal;
    int normal_size;
    const Developed& developed;
    int developed_size;
    float developed_weight;

    __device__ __forceinline__ float4 at(const float4& c) const {
        const CubeCell cell = cube_cell(c, normal_size);
        const float4 n = cell_lookup(normal, cell);
        if (developed_weight == 0.0f) {
            return n;
        }
        const float4 d = developed_size == normal_size
                             ? cell_lookup(developed, cell)
                             : cell_lookup(developed, cube_cell(c, developed_size));
        return lerp4(n, d, developed_weight);
    }
};

// Paper compensation (step 4) and the profile amount (step 5) of a look for colour c, with c's
// alpha.
struct Finish {
    float4 black;
    float4 white;
    bool paper;
    float amount;

    // T: a float4, or on the cpu a texel's four lanes.
    template <typename T>
    __device__ __forceinline__ T operator()(const T& look, const T& c) const {
        const T out = paper ? stretched(look, black, white, smallest_paper_span) : look;
        return weighed_keeping_alpha(out, amount, c, 1.0f - amount);
    }
};

}  // namespace

// 0 source; 1 destination; 2, 3, 4 lut0, lut1, lut2 (the profile's normal, push and pull 3D
// tables); 5 amount (0..1); 6 iso_index (push/pull in EV: its sign picks the development table);
// 7 iso_weight (exp(-0.5 (2 iso_index)^2), the normal table's weight); 8 compression (on);
// 9 compression_impact (0..1); 10 compensate_paper (on). A table that is no cube of at least 2
// points per axis copies. Grid: the destination.
extern "C" __global__ void kernel_talvoren_film_profile(
    texture2d<float4> source, texture2d<float4> destination, texture3d<float4> lut0,
    texture3d<float4> lut1, texture3d<float4> lut2, float amount, float iso_index, float iso_weight,
    bool compression, float compression_impact, bool compensate_paper) {
    const bool copies =
        amount == 0.0f || !is_lookup_cube(lut0) || !is_lookup_cube(lut1) || !is_lookup_cube(lut2);
    if (copies && copied_block_rows(source, destination)) {
        return;
    }
    const texture3d<float4>& development = iso_index > 0.0f ? lut1 : lut2;
    // A weight that is not a number reads as 1: the normal look alone.
    const float developed_weight =
        iso_index != 0.0f && iso_weight < 1.0f ? 1.0f - max(iso_weight, 0.0f) : 0.0f;
    const float knee = compression && compression_impact > 0.0f
                           ? 1.0f - shoulder_width * min(compression_impact, 1.0f)
                           : 1.0f;
    const CubeTexels normal_table(lut0);
    const CubeTexels developed_table(development);
    with_voxels(normal_table, [&](const auto& normal) TALVOREN_INLINE_BODY {
        with_voxels(developed_table, [&](const auto& developed) TALVOREN_INLINE_BODY {
            const Look<std::decay_t<decltype(normal)>, std::decay_t<decltype(developed)>> look{
                normal, static_cast<int>(lut0.width), developed,
                static_cast<int>(development.width), developed_weight};
            // The look of the cube's black and white corners, once.
            float4 black = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
            float4 white = make_float4(1.0f, 1.0f, 1.0f, 1.0f);
            if (compensate_paper && !copies) {
                black = look.at(make_float4(0.0f, 0.0f, 0.0f, 0.0f));
                white = look.at(make_float4(1.0f, 1.0f, 1.0f, 0.0f));
            }
            const Finish finish{black, white, compensate_paper, amount};
            const bool shoulder = knee < 1.0f;
            // At a knee of 1 the shoulder only clips above 1, as the cube's face does.
            const auto looked_up = [=](const auto& c) TALVOREN_INLINE_BODY {
                return shoulder ? highlight_shoulder(c, knee, 1.0f) : c;
            };
            if (!copies &&
                profile_block_rows(
                    destination, source, normal, look.normal_size, developed, look.developed_size,
                    developed_weight,
                    [](const auto& in) TALVOREN_INLINE_BODY { return as_the_cube_reads(in); },
                    looked_up, finish)) {
                return;
            }
            map_pixels(
                destination,
                [=](const float4& in) TALVOREN_INLINE_BODY {
                    if (copies) {
                        return in;
                    }
                    const float4 c = as_the_cube_reads(in);
                    return finish(look.at(looked_up(c)), c);
                },
                source);
        });
    });
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_film_profile)
