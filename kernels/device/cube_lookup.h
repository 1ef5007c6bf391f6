#include "talvoren/gpu/device_prelude.h"

// Colours looked up in a 3D table: size^3 voxels, red along x, green along y, blue along z,
// voxel (i, j, k) holding the output for the input (i, j, k) / (size - 1), so the grid's end
// points sit at 0 and 1. Each channel is clamped to the cube (NaN and -inf read as 0, +inf as 1)
// and the colour interpolated trilinearly between the eight grid points around it, read as
// voxels rather than through the texture filter so that every path weighs them alike in full
// float precision.
#pragma once

#include "kernels/device/cube_texels.h"

#if !defined(__CUDACC__) && defined(__AVX__)
#include <immintrin.h>

#include <climits>
#endif

namespace talvoren::device {

// The grid cell below a channel and the weight of the cell's upper point.
struct CubeAxis {
    int low;
    int high;
    float weight;
};

// An axis of fewer than 2 points has the one cell {0, 0, 0}.
__device__ inline CubeAxis cube_axis(float v, int size) {
    if (size < 2) {
        return CubeAxis{0, 0, 0.0f};
    }
    // A NaN fails the first test and reads as 0.
    const float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    const float position = clamped * static_cast<float>(size - 1);
    const int low = min(static_cast<int>(position), size - 2);
    return CubeAxis{low, low + 1, position - static_cast<float>(low)};
}

// The cells of a colour's red, green and blue in a table of `size` points per axis.
struct CubeCell {
    CubeAxis x;
    CubeAxis y;
    CubeAxis z;
};

#if !defined(__CUDACC__)
namespace detail {

typedef int ints4 __attribute__((vector_size(16)));

// cube_axis of the four lanes at once, each through its arithmetic, for `size` of 2 or more: the
// lower grid points and the weights of the upper ones.
struct CubeLanes {
    ints4 low;
    lanes4 weight;
};

// The same over any number of lanes (Ints the integer vector of Lanes' width): the lower grid
// points into low, the upper ones' weights into weight.
template <typename Lanes, typename Ints>
__device__ __forceinline__ void cube_lanes_into(const Lanes& v, int size, Ints& low,
                                                Lanes& weight) {
    const Lanes zero{};
    const Lanes one = zero + 1.0f;
    const Lanes clamped = v > zero ? (v < one ? v : one) : zero;
    const Lanes position = clamped * static_cast<float>(size - 1);
    const Ints truncated = __builtin_convertvector(position, Ints);
    const Ints last = Ints{} + (size - 2);
    low = truncated < last ? truncated : last;
    weight = position - __builtin_convertvector(low, Lanes);
}

__device__ __forceinline__ CubeLanes cube_lanes(const float4& in, int size) {
    CubeLanes cell;
    cube_lanes_into(lanes(in), size, cell.low, cell.weight);
    return cell;
}

}  // namespace detail
#endif

__device__ __forceinline__ CubeCell cube_cell(const float4& in, int size) {
#if !defined(__CUDACC__)
    // On the cpu the channels at once.
    if (size >= 2) {
        const detail::CubeLanes cell = detail::cube_lanes(in, size);
        return CubeCell{CubeAxis{cell.low[0], cell.low[0] + 1, cell.weight[0]},
                        CubeAxis{cell.low[1], cell.low[1] + 1, cell.weight[1]},
                        CubeAxis{cell.low[2], cell.low[2] + 1, cell.weight[2]}};
    }
#endif
    return CubeCell{cube_axis(in.x, size), cube_axis(in.y, size), cube_axis(in.z, size)};
}

// Whether a table texture is a cube of at least 2 points per axis.
__device__ inline bool is_lookup_cube(const texture3d<float4>& lut) {
    return lut.width >= 2 && lut.height == lut.width && lut.depth == lut.width;
}

// Trilinear interpolation over a cell: across(y, z) gives the cell's two grid points at green y
// and blue z interpolated across red; then green, then blue. The four channels alike. The one
// shape of every table lookup, so that all of them weigh the grid points the same way.
template <typename Across>
__device__ __forceinline__ float4 trilinear(const CubeAxis& y, const CubeAxis& z,
                                            const Across& across) {
    const float4 low = lerp4(across(y.low, z.low), across(y.high, z.low), y.weight);
    const float4 high = lerp4(across(y.low, z.high), across(y.high, z.high), y.weight);
    return lerp4(low, high, z.weight);
}

// The four channels of the table's voxels interpolated over `cell`; Voxels: CubeTexels or a
// reader with_voxels gives.
template <typename Voxels>
__device__ __forceinline__ float4 cell_lookup(const Voxels& table, const CubeCell& cell) {
    const CubeAxis& x = cell.x;
    return trilinear(cell.y, cell.z, [&](int yi, int zi) TALVOREN_INLINE_BODY {
        return lerp4(table.read(x.low, yi, zi), table.read(x.high, yi, zi), x.weight);
    });
}

#if !defined(__CUDACC__) && defined(__AVX__)
namespace detail {

__device__ __forceinline__ __m256 lerp8(__m256 a, __m256 b, __m256 t) {
    return _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), t));
}

__device__ __forceinline__ __m256 lerp8(__m256 a, __m256 b, float t) {
    return lerp8(a, b, _mm256_set1_ps(t));
}

// The voxel at `low` in the lower half, the one at `high` in the upper.
__device__ __forceinline__ __m256 voxel_pair(const unsigned char* low, const unsigned char* high) {
    return _mm256_insertf128_ps(
        _mm256_castps128_ps256(_mm_loadu_ps(reinterpret_cast<const float*>(low))),
        _mm_loadu_ps(reinterpret_cast<const float*>(high)), 1);
}

}  // namespace detail

namespace detail {

// Trilinear over the cell whose lowest voxel is at `corner`, with the voxel above it along red,
// green and blue the given bytes on, in 8-float vectors: the two blue planes side by side, so
// that each step weighs two pairs in one instruction, each lane through lerp4's arithmetic in
// trilinear's order, for the same bits.
__device__ __forceinline__ float4 weigh_cell(const unsigned char* corner, std::size_t to_red,
                                             std::size_t to_green, std::size_t to_blue, float wx,
                                             float wy, float wz) {
    // [across(y, z.low), across(y, z.high)] for y = the green below and above.
    const auto across = [&](const unsigned char* green) TALVOREN_INLINE_BODY {
        return lerp8(voxel_pair(green, green + to_blue),
                     voxel_pair(green + to_red, green + to_blue + to_red), wx);
    };
    // [low, high] of trilinear.
    const __m256 down = lerp8(across(corner), across(corner + to_green), wy);
    const __m128 low = _mm256_castps256_ps128(down);
    const __m128 high = _mm256_extractf128_ps(down, 1);
    return __builtin_bit_cast(float4,
                              _mm_add_ps(low, _mm_mul_ps(_mm_sub_ps(high, low), _mm_set1_ps(wz))));
}

// Whether a cube of `size` points per axis (2 or more) has its voxels' byte offsets in an int.
__device__ __forceinline__ bool offsets_in_ints(const FloatVoxels& table, int size) {
    return size >= 2 && table.slice_bytes <= static_cast<std::size_t>(INT_MAX / size) &&
           table.row_bytes <= static_cast<std::size_t>(INT_MAX / size);
}

// The bytes between voxels along red, green and blue of a cube offsets_in_ints takes.
__device__ __forceinline__ ints4 cube_strides(const FloatVoxels& table) {
    return ints4{static_cast<int>(sizeof(float4)), static_cast<int>(table.row_bytes),
                 static_cast<int>(table.slice_bytes), 0};
}

// The byte offset of the lowest voxel of `cell`: one multiply of its three lanes.
__device__ __forceinline__ std::size_t corner_offset(const CubeLanes& cell, const ints4& strides) {
    const ints4 offsets = cell.low * strides;
    return std::size_t{static_cast<unsigned>(offsets[0])} + static_cast<unsigned>(offsets[1]) +
           static_cast<unsigned>(offsets[2]);
}

}  // namespace detail

// cell_lookup of a float cube straight from memory (detail::weigh_cell).
__device__ __forceinline__ float4 cell_lookup(const FloatVoxels& table, const CubeCell& cell) {
    const unsigned char* const corner = table.texels +
                                        static_cast<std::size_t>(cell.x.low) * sizeof(float4) +
                                        static_cast<std::size_t>(cell.y.low) * table.row_bytes +
                                        static_cast<std::size_t>(cell.z.low) * table.slice_bytes;
    return detail::weigh_cell(
        corner, static_cast<std::size_t>(cell.x.high - cell.x.low) * sizeof(float4),
        static_cast<std::size_t>(cell.y.high - cell.y.low) * table.row_bytes,
        static_cast<std::size_t>(cell.z.high - cell.z.low) * table.slice_bytes, cell.x.weight,
        cell.y.weight, cell.z.weight);
}

// The colour of `in` through a float cube straight from memory, with `in`'s alpha: cube_cell's
// arithmetic, with the cell's byte offsets from one multiply of its three lanes where a cube's
// bytes count in an int.
__device__ __forceinline__ float4 cube_lookup_keeping_alpha(const FloatVoxels& table, int size,
                                                            const float4& in) {
    using detail::from_lanes;
    using detail::ints4;
    using detail::lanes;
    using detail::lanes4;
    if (!detail::offsets_in_ints(table, size)) {
        const float4 out = cell_lookup(table, cube_cell(in, size));
        lanes4 kept = lanes(out);
        kept[3] = in.w;
        return from_lanes(kept);
    }
    const detail::CubeLanes cell = detail::cube_lanes(in, size);
    const lanes4& weight = cell.weight;
    lanes4 out = lanes(detail::weigh_cell(
        table.texels + detail::corner_offset(cell, detail::cube_strides(table)), sizeof(float4),
        table.row_bytes, table.slice_bytes, weight[0], weight[1], weight[2]));
    out[3] = in.w;
    return from_lanes(out);
}
#endif

// The colour of `in` through a table of `size` points per axis, with `in`'s alpha.
template <typename Voxels>
__device__ __forceinline__ float4 cube_lookup_keeping_alpha(const Voxels& table, int size,
                                                            const float4& in) {
    const float4 out = cell_lookup(table, cube_cell(in, size));
#if !defined(__CUDACC__)
    // One blend keeps the lanes in a register.
    detail::lanes4 kept = detail::lanes(out);
    kept[3] = in.w;
    return detail::from_lanes(kept);
#else
    return make_float4(out.x, out.y, out.z, in.w);
#endif
}

// The colour of `in` (alpha aside) through a table of `size` points per axis.
template <typename Voxels>
__device__ __forceinline__ float3 cube_lookup(const Voxels& table, int size, const float4& in) {
    const float4 out = cell_lookup(table, cube_cell(in, size));
    return make_float3(out.x, out.y, out.z);
}

}  // namespace talvoren::device
