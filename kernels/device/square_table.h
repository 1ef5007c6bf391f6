#include "talvoren/gpu/device_prelude.h"

// The cpu's lookups in a 2D table (a cube of n = level^2 points per axis, entry r + g n + b n^2
// in the row order of a square image of side level^3) read straight from memory.
#pragma once

#include "kernels/device/block_table_conversion.h"
#include "kernels/device/cube_lookup.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace detail {

// A colour looked up in a float 2D table of side level^3 (level 2 or more) all of whose rows
// are there: cube_cell's cell, with the entries found from its lowest one (red's next the next
// texel, green's the next run of n texels or the next row's first, blue's `level` rows down),
// weighed in trilinear's order, without a division per entry pair.
struct WholeSquare {
    const unsigned char* texels;
    std::size_t row_bytes;
    unsigned level;
    int n;

    // The cell of colour c, found ahead of its weighing.
    __device__ __forceinline__ PlacedCell cell(const float4& c) const {
        const CubeLanes found = cube_lanes(c, n);
        const auto red = static_cast<unsigned>(found.low[0]);
        const auto green = static_cast<unsigned>(found.low[1]);
        const auto blue = static_cast<unsigned>(found.low[2]);
        const unsigned rows = green / level;
        const unsigned column = green - rows * level;
        const std::size_t run = static_cast<std::size_t>(n) * sizeof(float4);
        const unsigned char* corner = texels +
                                      (static_cast<std::size_t>(blue) * level + rows) * row_bytes +
                                      column * run + static_cast<std::size_t>(red) * sizeof(float4);
        const std::size_t to_green = column + 1 < level ? run : row_bytes - column * run;
        return PlacedCell{corner,          to_green,        level * row_bytes,
                          found.weight[0], found.weight[1], found.weight[2]};
    }

    __device__ __forceinline__ float4 operator()(const float4& c) const {
        return weigh_placed(cell(c));
    }
};

}  // namespace detail
#endif

// On the cpu, while the block paths are on, body(lookup) with lookup(c) the colour c looked up
// in `table` (the 2D table of `level`, read through BlockRead `read`) where the table is a float
// image of side level^3, level 2 or more, with all its rows: true then. False elsewhere, and on
// a GPU; the caller then looks its colours up entry pair by entry pair.
template <typename Body>
__device__ __forceinline__ bool with_whole_square(const texture2d<float4>& table,
                                                  const BlockRead& read, unsigned long long level,
                                                  const Body& body) {
#if defined(__CUDACC__)
    (void)table, (void)read, (void)level, (void)body;
    return false;
#else
    const DirectTexels& direct = read.direct();
    if (direct.texels == nullptr || direct.half || level < 2 ||
        level * level * level != table.width || table.height < table.width) {
        return false;
    }
    body(detail::WholeSquare{direct.texels, direct.row_bytes, static_cast<unsigned>(level),
                             static_cast<int>(level * level)});
    return true;
#endif
}

// converted_from_cube's conversion from a 2D table (of `level`, read through BlockRead `read`)
// where with_whole_square would look it up whole.
template <typename Texture>
__device__ __forceinline__ bool converted_from_square(const Texture& grid,
                                                      const Texture& destination,
                                                      const texture2d<float4>& table,
                                                      const BlockRead& read,
                                                      unsigned long long level) {
#if defined(__CUDACC__)
    (void)grid, (void)destination, (void)table, (void)read, (void)level;
    return false;
#else
    bool converted = false;
    with_whole_square(table, read, level,
                      [&](const detail::WholeSquare& cells) TALVOREN_INLINE_BODY {
                          converted = detail::convert_block_rows(grid, destination, cells);
                      });
    return converted;
#endif
}

}  // namespace talvoren::device
