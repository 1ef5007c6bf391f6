#include "talvoren/gpu/device_prelude.h"

// A frame through a film profile's normal table and, weighed against it, a development table,
// the cpu's block a row at a time: a run of a row's cells is found first and the cells weighed
// after, so that the voxel reads of many pixels are under way at once instead of each waiting
// behind its own pixel's arithmetic.
#pragma once

#include <cstring>
#include <type_traits>

#include "kernels/device/block_copy.h"
#include "kernels/device/block_cube_lookup.h"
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
// as cell_lookup reads it. colour, cell and finish take and give two texels side by side in eight
// lanes: a run of a row's cells is found first, two pixels at once, and the cells weighed after,
// two pixels' last steps in one vector, so that the voxel reads of many pixels are under way at
// once instead of each waiting behind its own pixel's arithmetic. Ends the block: true then.
// False where mapped_block_rows is, and for a table whose byte offsets do not count in an int.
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
            const CellWeigher normal_table{normal.voxels.texels, normal.voxels.row_bytes,
                                           normal.voxels.slice_bytes};
            const CellWeigher developed_table{developed.voxels.texels, developed.voxels.row_bytes,
                                              developed.voxels.slice_bytes};
            const int normal_size = normal.size;
            const int developed_size = developed.size;
            const lanes8 weight = lanes8{} + developed_weight;
            const bool mixes = developed_weight != 0.0f;
            // Tables of one size share the cell of a colour.
            const bool shared = developed_size == normal_size;
            const auto strides_of = [](const FloatVoxels& table) TALVOREN_INLINE_BODY {
                const ints4 stride = cube_strides(table);
                return ints8(__builtin_shufflevector(stride, stride, 0, 1, 2, 3, 0, 1, 2, 3));
            };
            const ints8 normal_strides = strides_of(normal.voxels);
            const ints8 developed_strides = strides_of(developed.voxels);
            constexpr std::size_t run = 16;
            lanes8 colours[run / 2];
            std::size_t normal_corners[run];
            std::size_t developed_corners[run];
            // Each pixel's weights along red, green and blue (and one of its alpha, unused).
            alignas(32) float normal_weights[run * 4];
            alignas(32) float developed_weights[run * 4];
            // Two pixels' cells in `size` points per axis, their weights stored at `weights`.
            const auto cells_of = [](const lanes8& at, int size, const ints8& strides,
                                     std::size_t* corners, float* weights) TALVOREN_INLINE_BODY {
                ints8 low;
                lanes8 w;
                cube_lanes_into(at, size, low, w);
                const ints8 offsets = low * strides;
                corners[0] = std::size_t{static_cast<unsigned>(offsets[0])} +
                             static_cast<unsigned>(offsets[1]) + static_cast<unsigned>(offsets[2]);
                corners[1] = std::size_t{static_cast<unsigned>(offsets[4])} +
                             static_cast<unsigned>(offsets[5]) + static_cast<unsigned>(offsets[6]);
                std::memcpy(weights, &w, sizeof w);
            };
            // Two pixels' colours through a table, each lane through lerp4's arithmetic in
            // cell_lookup's order.
            const auto two = [](const CellWeigher& table, const std::size_t* corners,
                                const float* weights) TALVOREN_INLINE_BODY {
                return lanes8(table.looks(table.planes(corners[0], weights),
                                          table.planes(corners[1], weights + 4),
                                          _mm256_load_ps(weights)));
            };
            for (std::size_t j = 0; j < to.rows; ++j) {
                const float* in = reinterpret_cast<const float*>(from.row(j));
                float* out = reinterpret_cast<float*>(to.row(j));
                for (std::size_t first = 0; first < to.columns; first += run) {
                    const std::size_t count = min(run, to.columns - first);
                    for (std::size_t i = 0; i < count; i += 2) {
                        // A run's odd last pixel goes with a black one, which reads the cube's
                        // first voxels and is never stored.
                        const float* texel = in + (first + i) * 4;
                        const lanes8 c = colour_of(__builtin_bit_cast(
                            lanes8, i + 1 < count ? _mm256_loadu_ps(texel)
                                                  : _mm256_zextps128_ps256(_mm_loadu_ps(texel))));
                        colours[i / 2] = c;
                        const lanes8 at = cell_of(c);
                        cells_of(at, normal_size, normal_strides, normal_corners + i,
                                 normal_weights + i * 4);
                        if (mixes && !shared) {
                            cells_of(at, developed_size, developed_strides, developed_corners + i,
                                     developed_weights + i * 4);
                        }
                    }
                    for (std::size_t i = 0; i < count; i += 2) {
                        lanes8 look = two(normal_table, normal_corners + i, normal_weights + i * 4);
                        if (mixes) {
                            const lanes8 d = shared ? two(developed_table, normal_corners + i,
                                                          normal_weights + i * 4)
                                                    : two(developed_table, developed_corners + i,
                                                          developed_weights + i * 4);
                            // lerp4's arithmetic.
                            look = look + (d - look) * weight;
                        }
                        const __m256 value =
                            __builtin_bit_cast(__m256, finished(look, colours[i / 2]));
                        float* const at = out + (first + i) * 4;
                        if (i + 1 < count) {
                            _mm256_storeu_ps(at, value);
                        } else {
                            _mm_storeu_ps(at, _mm256_castps256_ps128(value));
                        }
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
