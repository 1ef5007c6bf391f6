#include "talvoren/gpu/device_prelude.h"

// A frame through a film profile's normal table and, weighed against it, a development table,
// the cpu's block a row at a time: a run of a row's cells is found first and the cells weighed
// after, so that the voxel reads of many pixels are under way at once instead of each waiting
// behind its own pixel's arithmetic.
#pragma once

#include <cstring>
#include <type_traits>

#include "kernels/device/block_copy.h"
#include "kernels/device/cube_lookup.h"
#include "kernels/device/cube_texels.h"

namespace talvoren::device {

#if !defined(__CUDACC__) && defined(__AVX__)
namespace detail {

// One table of the pass: its voxels straight from memory and its points per axis.
struct ProfileTable {
    const FloatVoxels& voxels;
    int size;
};

// While the block paths are on, the block's first thread stores, for each pixel of its block,
// finish(look, c): c = colour(texel), the look the normal table's colour of cell(c) (a colour),
// lerp4'd toward the development table's by `developed_weight` unless that is 0, each table read
// as cell_lookup reads it. colour, cell and finish take and give a texel's four lanes. Ends the
// block: true then. False where mapped_block_rows is, and for a table whose byte offsets do not
// count in an int.
template <typename Colour, typename Cell, typename Finish>
inline bool profile_block_rows(const texture2d<float4>& destination,
                               const texture2d<float4>& source, const ProfileTable& normal,
                               const ProfileTable& developed, float developed_weight,
                               const Colour& colour, const Cell& cell, const Finish& finish) {
    if (!offsets_in_ints(normal.voxels, normal.size) ||
        !offsets_in_ints(developed.voxels, developed.size)) {
        return false;
    }
    return with_float_block_rows(
        destination, source, [&](const BlockRows& from, const BlockRows& to) {
            // Copies in registers: through references every pixel would load them again.
            const Colour colour_of = colour;
            const Cell cell_of = cell;
            const Finish finished = finish;
            const FloatVoxels normal_voxels = normal.voxels;
            const FloatVoxels developed_voxels = developed.voxels;
            const int normal_size = normal.size;
            const int developed_size = developed.size;
            const float weight = developed_weight;
            const bool mixes = weight != 0.0f;
            // Tables of one size share the cell of a colour.
            const bool shared = developed_size == normal_size;
            const ints4 normal_strides = cube_strides(normal_voxels);
            const ints4 developed_strides = cube_strides(developed_voxels);
            constexpr std::size_t run = 16;
            lanes4 colours[run];
            std::size_t normal_corners[run];
            lanes4 normal_weights[run];
            std::size_t developed_corners[run];
            lanes4 developed_weights[run];
            const auto weigh = [](const FloatVoxels& table, std::size_t corner,
                                  const lanes4& w) TALVOREN_INLINE_BODY {
                return lanes(weigh_cell(table.texels + corner, sizeof(float4), table.row_bytes,
                                        table.slice_bytes, w[0], w[1], w[2]));
            };
            for (std::size_t j = 0; j < to.rows; ++j) {
                const float* in = reinterpret_cast<const float*>(from.row(j));
                float* out = reinterpret_cast<float*>(to.row(j));
                for (std::size_t first = 0; first < to.columns; first += run) {
                    const std::size_t count = min(run, to.columns - first);
                    for (std::size_t i = 0; i < count; ++i) {
                        // One vector load: read in halves, the texel would wait on a failed
                        // forward.
                        const lanes4 c = colour_of(
                            __builtin_bit_cast(lanes4, _mm_loadu_ps(in + (first + i) * 4)));
                        colours[i] = c;
                        const float4 at = from_lanes(cell_of(c));
                        const CubeLanes n = cube_lanes(at, normal_size);
                        normal_corners[i] = corner_offset(n, normal_strides);
                        normal_weights[i] = n.weight;
                        if (mixes && !shared) {
                            const CubeLanes d = cube_lanes(at, developed_size);
                            developed_corners[i] = corner_offset(d, developed_strides);
                            developed_weights[i] = d.weight;
                        }
                    }
                    for (std::size_t i = 0; i < count; ++i) {
                        lanes4 look = weigh(normal_voxels, normal_corners[i], normal_weights[i]);
                        if (mixes) {
                            const lanes4 d = shared ? weigh(developed_voxels, normal_corners[i],
                                                            normal_weights[i])
                                                    : weigh(developed_voxels, developed_corners[i],
                                                            developed_weights[i]);
                            // lerp4's arithmetic.
                            look = look + (d - look) * weight;
                        }
                        _mm_storeu_ps(out + (first + i) * 4,
                                      __builtin_bit_cast(__m128, finished(look, colours[i])));
                    }
                }
            }
        });
}

}  // namespace detail
#endif

// On the cpu, while the block paths are on, the block's first thread stores each pixel of its
// block as detail::profile_block_rows gives it, for float cubes read straight from memory
// (voxels from with_voxels), and ends the block: true then. False on a GPU and wherever the
// per-pixel code must run.
template <typename Voxels, typename Developed, typename Colour, typename Cell, typename Finish>
__device__ inline bool profile_block_rows(const texture2d<float4>& destination,
                                          const texture2d<float4>& source, const Voxels& normal,
                                          int normal_size, const Developed& developed,
                                          int developed_size, float developed_weight,
                                          const Colour& colour, const Cell& cell,
                                          const Finish& finish) {
#if !defined(__CUDACC__) && defined(__AVX__)
    if constexpr (std::is_same_v<Voxels, FloatVoxels> && std::is_same_v<Developed, FloatVoxels>) {
        return detail::profile_block_rows(destination, source, {normal, normal_size},
                                          {developed, developed_size}, developed_weight, colour,
                                          cell, finish);
    }
#endif
    (void)destination, (void)source, (void)normal, (void)normal_size, (void)developed;
    (void)developed_size, (void)developed_weight, (void)colour, (void)cell, (void)finish;
    return false;
}

}  // namespace talvoren::device
