#include "talvoren/gpu/device_prelude.h"

// Colours looked up in a 3D table: size^3 voxels, red along x, green along y, blue along z,
// voxel (i, j, k) holding the output for the input (i, j, k) / (size - 1), so the grid's end
// points sit at 0 and 1. Each channel is clamped to the cube (NaN and -inf read as 0, +inf as 1)
// and the colour interpolated trilinearly between the eight grid points around it, read as
// voxels rather than through the texture filter so that every path weighs them alike in full
// float precision.
#pragma once

#include "kernels/device/cube_texels.h"

namespace talvoren::device {

// The grid cell below a channel and the weight of the cell's upper point.
struct CubeAxis {
    int low;
    int high;
    float weight;
};

__device__ inline CubeAxis cube_axis(float v, int size) {
    // A NaN fails the first test and reads as 0.
    const float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    const float position = clamped * static_cast<float>(size - 1);
    const int low = min(static_cast<int>(position), size - 2);
    return CubeAxis{low, low + 1, position - static_cast<float>(low)};
}

__device__ __forceinline__ float3 mix3(const float3& a, const float3& b, float t) {
    return make_float3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

__device__ __forceinline__ float3 mix3(const float4& a, const float4& b, float t) {
    return mix3(make_float3(a.x, a.y, a.z), make_float3(b.x, b.y, b.z), t);
}

// Whether a table texture is a cube of at least 2 points per axis.
__device__ inline bool is_lookup_cube(const texture3d<float4>& lut) {
    return lut.width >= 2 && lut.height == lut.width && lut.depth == lut.width;
}

// The colour of `in` (alpha aside) through a table of `size` points per axis.
__device__ __forceinline__ float3 cube_lookup(const CubeTexels& table, int size, const float4& in) {
    const CubeAxis x = cube_axis(in.x, size);
    const CubeAxis y = cube_axis(in.y, size);
    const CubeAxis z = cube_axis(in.z, size);
    const float3 c00 =
        mix3(table.read(x.low, y.low, z.low), table.read(x.high, y.low, z.low), x.weight);
    const float3 c10 =
        mix3(table.read(x.low, y.high, z.low), table.read(x.high, y.high, z.low), x.weight);
    const float3 c01 =
        mix3(table.read(x.low, y.low, z.high), table.read(x.high, y.low, z.high), x.weight);
    const float3 c11 =
        mix3(table.read(x.low, y.high, z.high), table.read(x.high, y.high, z.high), x.weight);
    return mix3(mix3(c00, c10, y.weight), mix3(c01, c11, y.weight), z.weight);
}

}  // namespace talvoren::device
