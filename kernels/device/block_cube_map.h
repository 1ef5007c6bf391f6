#include "talvoren/gpu/device_prelude.h"

// A per-pixel map through a 3D table: each destination texel made from the source's texel at the
// same place and its colour looked up in the table. A table of 65^3 float voxels is larger than a
// core's cache and a frame's colours read it anywhere, so on the cpu each lookup would wait on
// memory; the block path finds the cell of a pixel a few ahead of the one it computes, asks for
// its voxels and keeps the cell for when that pixel's turn comes.
#pragma once

#include <cstring>
#include <type_traits>

#include "kernels/device/block_copy.h"
#include "kernels/device/block_map.h"
#include "kernels/device/cube_lookup.h"
#include "kernels/device/cube_texels.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace detail {

// How many pixels ahead of the one computed its voxels are asked for, less one: the cells kept.
inline constexpr std::size_t cells_ahead = 64;

// The four runs of two voxels that `cell` reads (each run's first and last byte).
__attribute__((always_inline)) inline void prefetch_cell(const FloatVoxels& voxels,
                                                         const CubeCell& cell) {
    for (const int z : {cell.z.low, cell.z.high}) {
        for (const int y : {cell.y.low, cell.y.high}) {
            const unsigned char* run = voxels.texels +
                                       static_cast<std::size_t>(z) * voxels.slice_bytes +
                                       static_cast<std::size_t>(y) * voxels.row_bytes +
                                       static_cast<std::size_t>(cell.x.low) * sizeof(float4);
            __builtin_prefetch(run);
            __builtin_prefetch(run + 2 * sizeof(float4) - 1);
        }
    }
}

// While the block paths are on, the block's first thread stores finish(texel, look) for each
// pixel of its block, a row at a time, look the texel's colour through the cube (cell_lookup's
// arithmetic over the cell kept since its voxels were asked for, cells_ahead pixels before in
// the block's order), and ends the block: true then. False where mapped_block_rows is.
template <typename Finish>
inline bool cube_block_rows(const texture2d<float4>& destination, const FloatVoxels& table,
                            int size, const Finish& finish_of, const texture2d<float4>& source) {
    return with_float_block_rows(
        destination, source, [&](const BlockRows& from, const BlockRows& to) {
            // Copies in registers: through references, which the stores might alias, every
            // pixel would load them again.
            const FloatVoxels voxels = table;
            const Finish finish = finish_of;
            const unsigned char* const first_row = from.row(0);
            const std::size_t row_bytes = from.texels.row_bytes;
            const std::size_t rows_of_block = to.rows;
            const std::size_t columns = to.columns;
            const auto texel = [&](std::size_t j, std::size_t i) TALVOREN_INLINE_BODY {
                lanes4 value;
                std::memcpy(&value, first_row + j * row_bytes + i * sizeof(float4), sizeof value);
                return from_lanes(value);
            };
            // The ring of what ask(texel) keeps of the pixels from the one computed on, walked
            // ahead of it in the block's order; look(kept) gives a pixel's colour through the
            // cube.
            const auto rows = [&](const auto& ask, const auto& look) TALVOREN_INLINE_BODY {
                std::decay_t<decltype(ask(texel(0, 0)))> kept[cells_ahead];
                std::size_t ahead_row = 0;
                std::size_t ahead_column = 0;
                std::size_t asked = 0;
                const auto ask_ahead = [&] TALVOREN_INLINE_BODY {
                    if (ahead_row < rows_of_block) {
                        kept[asked++ % cells_ahead] = ask(texel(ahead_row, ahead_column));
                        if (++ahead_column == columns) {
                            ahead_column = 0;
                            ++ahead_row;
                        }
                    }
                };
                for (std::size_t k = 0; k + 1 < cells_ahead; ++k) {
                    ask_ahead();
                }
                std::size_t done = 0;
                for (std::size_t j = 0; j < rows_of_block; ++j) {
                    unsigned char* out = to.row(j);
                    for (std::size_t i = 0; i < columns; ++i, ++done) {
                        ask_ahead();
                        const float4 value = finish(texel(j, i), look(kept[done % cells_ahead]));
                        std::memcpy(out + i * sizeof(float4), &value, sizeof value);
                    }
                }
            };
#if defined(__AVX__)
            if (offsets_in_ints(voxels, size)) {
                // A cell kept as its lowest voxel's byte offset and its weights in one vector: a
                // cell stored member by member and read back whole would wait on the stores.
                struct Kept {
                    std::size_t corner;
                    lanes4 weight;
                };
                const ints4 strides = cube_strides(voxels);
                rows(
                    [&](const float4& texel) TALVOREN_INLINE_BODY {
                        const CubeLanes cell = cube_lanes(texel, size);
                        const std::size_t corner = corner_offset(cell, strides);
                        for (const std::size_t z : {std::size_t{0}, voxels.slice_bytes}) {
                            for (const std::size_t y : {std::size_t{0}, voxels.row_bytes}) {
                                const unsigned char* run = voxels.texels + corner + z + y;
                                __builtin_prefetch(run);
                                __builtin_prefetch(run + 2 * sizeof(float4) - 1);
                            }
                        }
                        return Kept{corner, cell.weight};
                    },
                    [&](const Kept& cell) TALVOREN_INLINE_BODY {
                        return weigh_cell(voxels.texels + cell.corner, sizeof(float4),
                                          voxels.row_bytes, voxels.slice_bytes, cell.weight[0],
                                          cell.weight[1], cell.weight[2]);
                    });
                return;
            }
#endif
            rows(
                [&](const float4& texel) TALVOREN_INLINE_BODY {
                    const CubeCell cell = cube_cell(texel, size);
                    prefetch_cell(voxels, cell);
                    return cell;
                },
                [&](const CubeCell& cell)
                    TALVOREN_INLINE_BODY { return cell_lookup(voxels, cell); });
        });
}

}  // namespace detail
#endif

// destination = finish(source, look) at each pixel, look the source's colour (all four channels)
// through `voxels` (a reader with_voxels gives) of a cube of `size` points per axis (at least 2),
// interpolated over cube_cell by cell_lookup: the block path above for a float cube read straight
// from memory, else map_pixels.
template <typename Voxels, typename Finish>
__device__ inline void map_cube_pixels(const texture2d<float4>& destination, const Voxels& voxels,
                                       int size, const Finish& finish,
                                       const texture2d<float4>& source) {
#if !defined(__CUDACC__)
    if constexpr (std::is_same_v<Voxels, FloatVoxels>) {
        if (detail::cube_block_rows(destination, voxels, size, finish, source)) {
            return;
        }
    }
#endif
    map_pixels(
        destination,
        [&](const float4& in)
            TALVOREN_INLINE_BODY { return finish(in, cell_lookup(voxels, cube_cell(in, size))); },
        source);
}

}  // namespace talvoren::device
