#include "talvoren/gpu/device_prelude.h"

// The lookup tables' conversions on the cpu, a block a row at a time: a row's cells are found
// first and weighed after, so that the reads of many lookups are under way at once instead of
// each waiting behind its own cell's arithmetic. The runner fetches no cube's texels ahead: a
// cube grid's next block is asked for here.
#pragma once

#include <cstddef>
#include <cstring>

#include "kernels/device/block_prefetch.h"
#include "kernels/device/block_rows.h"
#include "kernels/device/cube_lookup.h"
#include "kernels/device/cube_texels.h"
#include "kernels/device/next_block.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace detail {

// A lookup's cell in a float table read straight from memory, found ahead of its weighing: its
// lowest texel, the bytes on to the ones above it along green and blue (along red: the next
// texel), and the weights of the upper ones.
struct PlacedCell {
    const unsigned char* corner;
    std::size_t to_green;
    std::size_t to_blue;
    float wx;
    float wy;
    float wz;
};

// Trilinear over a placed cell in trilinear's order: weigh_cell's arithmetic, or lerp4's where
// there is no AVX, for the same bits as cell_lookup.
__device__ __forceinline__ float4 weigh_placed(const PlacedCell& cell) {
#if defined(__AVX__)
    return weigh_cell(cell.corner, sizeof(float4), cell.to_green, cell.to_blue, cell.wx, cell.wy,
                      cell.wz);
#else
    const auto across = [&](const unsigned char* at) TALVOREN_INLINE_BODY {
        float4 left;
        float4 right;
        std::memcpy(&left, at, sizeof left);
        std::memcpy(&right, at + sizeof(float4), sizeof right);
        return lerp4(left, right, cell.wx);
    };
    const unsigned char* const corner = cell.corner;
    const float4 low = lerp4(across(corner), across(corner + cell.to_green), cell.wy);
    const float4 high = lerp4(across(corner + cell.to_blue),
                              across(corner + cell.to_blue + cell.to_green), cell.wy);
    return lerp4(low, high, cell.wz);
#endif
}

// The cells of a float cube of `size` points per axis (2 or more), as cube_cell finds them.
struct CubeCells {
    FloatVoxels voxels;
    int size;

    __device__ __forceinline__ PlacedCell cell(const float4& c) const {
        const CubeLanes found = cube_lanes(c, size);
        return PlacedCell{voxels.texels + static_cast<std::size_t>(found.low[0]) * sizeof(float4) +
                              static_cast<std::size_t>(found.low[1]) * voxels.row_bytes +
                              static_cast<std::size_t>(found.low[2]) * voxels.slice_bytes,
                          voxels.row_bytes,
                          voxels.slice_bytes,
                          found.weight[0],
                          found.weight[1],
                          found.weight[2]};
    }
};

// A row of `columns` texels (at most widest_block_row): store(cells' lookup of read(i), i) for
// each i, all the row's cells found before the first is weighed. Each texel's grid value is read
// before any is stored, which in place changes nothing: each reads only its own.
template <typename Cells, typename Read, typename Store>
__device__ __forceinline__ void convert_row(const Cells& cells, int columns, const Read& read,
                                            const Store& store) {
    PlacedCell found[widest_block_row];
    for (int i = 0; i < columns; ++i) {
        found[i] = cells.cell(read(i));
    }
    for (int i = 0; i < columns; ++i) {
        store(weigh_placed(found[i]), i);
    }
}

// Asks for the texels of `cube` (read through `texels`, a texture of the launch's extent) under
// the block the runner takes next: the first of the next layer after a layer's last.
__device__ inline void prefetch_next_cube_block(const DirectVoxels& texels,
                                                const texture3d<float4>& cube) {
    uint2 next = next_block();
    unsigned long long z = blockIdx.z;
    if (next.y >= gridDim.y) {
        next = uint2{0, 0};
        ++z;
    }
    const unsigned long long x0 = static_cast<unsigned long long>(next.x) * blockDim.x;
    const unsigned long long y0 = static_cast<unsigned long long>(next.y) * blockDim.y;
    if (texels.texels == nullptr || x0 >= cube.width || y0 >= cube.height || z >= cube.depth) {
        return;
    }
    const std::size_t texel = texels.half ? sizeof(ushort4) : sizeof(float4);
    const unsigned long long columns =
        min(static_cast<unsigned long long>(blockDim.x), cube.width - x0);
    const unsigned long long rows =
        min(static_cast<unsigned long long>(blockDim.y), cube.height - y0);
    prefetch_rows(texels.at(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(z)),
                  texels.row_bytes, static_cast<long>(rows),
                  static_cast<std::size_t>(columns) * texel);
}

// The block's rows of a 2D destination through convert_row: true, or false where block_rows is.
template <typename Cells>
__device__ __forceinline__ bool convert_block_rows(const texture2d<float4>& grid,
                                                   const texture2d<float4>& destination,
                                                   const Cells& cells) {
    const BlockRead read_grid(grid);
    const BlockStore store(destination);
    return block_rows(destination, [&](int x0, int y, int columns) TALVOREN_INLINE_BODY {
        convert_row(
            cells, columns, [&](int i) TALVOREN_INLINE_BODY { return read_grid(x0 + i, y); },
            [&](const float4& value, int i) TALVOREN_INLINE_BODY { store(value, x0 + i, y); });
    });
}

// The same for a cube destination, with the grid's next block asked for: false for blocks
// wider than widest_block_row or of more than one layer, and for the block's other threads.
template <typename Cells>
__device__ __forceinline__ bool convert_block_rows(const texture3d<float4>& grid,
                                                   const texture3d<float4>& destination,
                                                   const Cells& cells) {
    if (!gpu::device::block_paths || threadIdx.x != 0 || threadIdx.y != 0 || threadIdx.z != 0 ||
        blockDim.z != 1 || blockDim.x > static_cast<unsigned>(widest_block_row)) {
        return false;
    }
    gpu::device::block_done = true;
    const CubeTexels read_grid(grid);
    const CubeTexels store(destination);
    prefetch_next_cube_block(read_grid.direct(), grid);
    const unsigned long long x0 = static_cast<unsigned long long>(blockIdx.x) * blockDim.x;
    const unsigned long long y0 = static_cast<unsigned long long>(blockIdx.y) * blockDim.y;
    const int z = static_cast<int>(blockIdx.z);
    if (x0 >= destination.width || y0 >= destination.height || !destination.contains(0, 0, z)) {
        return true;
    }
    const int x = static_cast<int>(x0);
    const int columns = static_cast<int>(min(x0 + blockDim.x, destination.width) - x0);
    const int y1 = static_cast<int>(min(y0 + blockDim.y, destination.height));
    // Float cubes' texels straight from memory, with nothing left to decide per texel.
    with_voxels(read_grid, [&](const auto& reads) TALVOREN_INLINE_BODY {
        with_voxel_writes(store, [&](const auto& writes) TALVOREN_INLINE_BODY {
            for (int y = static_cast<int>(y0); y < y1; ++y) {
                convert_row(
                    cells, columns,
                    [&](int i) TALVOREN_INLINE_BODY { return reads.read(x + i, y, z); },
                    [&](const float4& value, int i)
                        TALVOREN_INLINE_BODY { writes.write(value, x + i, y, z); });
            }
        });
    });
    return true;
}

}  // namespace detail
#endif

// On the cpu, while the block paths are on, each texel of `destination` (a 2D table or a cube)
// the lookup in cube `table` of the colour `grid` holds there, as cell_lookup over cube_cell
// gives it, the block a row at a time, where `table` is a float cube of 2 or more points per
// axis seen whole: true then. False elsewhere, and on a GPU; the caller then converts texel by
// texel.
template <typename Texture>
__device__ __forceinline__ bool converted_from_cube(const Texture& grid, const Texture& destination,
                                                    const texture3d<float4>& table) {
#if defined(__CUDACC__)
    (void)grid, (void)destination, (void)table;
    return false;
#else
    const DirectVoxels direct(table);
    if (direct.texels == nullptr || direct.half || !is_lookup_cube(table)) {
        return false;
    }
    const detail::CubeCells cells{FloatVoxels{direct.texels, direct.row_bytes, direct.slice_bytes},
                                  static_cast<int>(table.width)};
    return detail::convert_block_rows(grid, destination, cells);
#endif
}

}  // namespace talvoren::device
