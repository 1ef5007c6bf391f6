#include "talvoren/gpu/device_prelude.h"

// The cpu's lookups in a 2D table (a cube of n = level^2 points per axis, entry r + g n + b n^2
// in the row order of a square image of side level^3) read straight from memory.
#pragma once

#include <cstring>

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

    __device__ __forceinline__ float4 operator()(const float4& c) const {
        const CubeLanes cell = cube_lanes(c, n);
        const auto red = static_cast<unsigned>(cell.low[0]);
        const auto green = static_cast<unsigned>(cell.low[1]);
        const auto blue = static_cast<unsigned>(cell.low[2]);
        const unsigned rows = green / level;
        const unsigned column = green - rows * level;
        const std::size_t run = static_cast<std::size_t>(n) * sizeof(float4);
        const unsigned char* corner = texels +
                                      (static_cast<std::size_t>(blue) * level + rows) * row_bytes +
                                      column * run + static_cast<std::size_t>(red) * sizeof(float4);
        const std::size_t to_green = column + 1 < level ? run : row_bytes - column * run;
        const std::size_t to_blue = level * row_bytes;
        const float wx = cell.weight[0];
        const float wy = cell.weight[1];
        const float wz = cell.weight[2];
#if defined(__AVX__)
        return weigh_cell(corner, sizeof(float4), to_green, to_blue, wx, wy, wz);
#else
        const auto across = [&](const unsigned char* at) TALVOREN_INLINE_BODY {
            float4 left;
            float4 right;
            std::memcpy(&left, at, sizeof left);
            std::memcpy(&right, at + sizeof(float4), sizeof right);
            return lerp4(left, right, wx);
        };
        const float4 low = lerp4(across(corner), across(corner + to_green), wy);
        const float4 high =
            lerp4(across(corner + to_blue), across(corner + to_blue + to_green), wy);
        return lerp4(low, high, wz);
#endif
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

}  // namespace talvoren::device
