#include "talvoren/gpu/device_prelude.h"

// A per-pixel map through a 3D table: each destination texel made from the source's texel at the
// same place, looked up in the table. A table of 65^3 float voxels is larger than a core's cache
// and a frame's colours read it anywhere, so on the cpu each lookup would wait on memory; the
// block path asks for the voxels of pixels a few ahead of the one it computes.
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

// How many pixels ahead of the one computed its voxels are asked for.
inline constexpr std::size_t cells_ahead = 8;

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

// While the block paths are on, the block's first thread stores pixel(texel) for each pixel of
// its block, a row at a time, having asked for the voxels of the pixel cells_ahead after it
// (in the block's order), and ends the block: true then. False where mapped_block_rows is.
template <typename Pixel>
inline bool cube_block_rows(const texture2d<float4>& destination, const FloatVoxels& voxels,
                            int size, const Pixel& pixel, const texture2d<float4>& source) {
    if (!BlockRows::first_thread() || !same_extent(source, destination) || source.half ||
        destination.half) {
        return false;
    }
    const BlockRows from(source);
    const BlockRows to(destination);
    if (from.texels.texels == nullptr || to.texels.texels == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    prefetch_pass(destination, source);
    const auto texel = [&](std::size_t j, std::size_t i) TALVOREN_INLINE_BODY {
        lanes4 value;
        std::memcpy(&value, from.row(j) + i * sizeof(float4), sizeof value);
        return from_lanes(value);
    };
    std::size_t ahead_row = 0;
    std::size_t ahead_column = 0;
    const auto ask_ahead = [&] TALVOREN_INLINE_BODY {
        if (ahead_row < to.rows) {
            prefetch_cell(voxels, cube_cell(texel(ahead_row, ahead_column), size));
            if (++ahead_column == to.columns) {
                ahead_column = 0;
                ++ahead_row;
            }
        }
    };
    for (std::size_t k = 0; k < cells_ahead; ++k) {
        ask_ahead();
    }
    for (std::size_t j = 0; j < to.rows; ++j) {
        unsigned char* out = to.row(j);
        for (std::size_t i = 0; i < to.columns; ++i) {
            ask_ahead();
            const float4 value = pixel(texel(j, i));
            std::memcpy(out + i * sizeof(float4), &value, sizeof value);
        }
    }
    return true;
}

}  // namespace detail
#endif

// destination = pixel(source at each pixel), pixel looking its texel up through `voxels` (a
// reader with_voxels gives) of a cube of `size` points per axis (at least 2): the block path
// above for a float cube read straight from memory, else map_pixels.
template <typename Voxels, typename Pixel>
__device__ inline void map_cube_pixels(const texture2d<float4>& destination, const Voxels& voxels,
                                       int size, const Pixel& pixel,
                                       const texture2d<float4>& source) {
#if !defined(__CUDACC__)
    if constexpr (std::is_same_v<Voxels, FloatVoxels>) {
        if (detail::cube_block_rows(destination, voxels, size, pixel, source)) {
            return;
        }
    }
#else
    (void)voxels, (void)size;
#endif
    map_pixels(destination, pixel, source);
}

}  // namespace talvoren::device
