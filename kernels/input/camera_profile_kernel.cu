// The camera profile applied per pixel. The table is the profile's 3D LUT texture: size^3
// voxels, red along x, green along y, blue along z, voxel (i, j, k) holding the output for the
// input (i, j, k) / (size - 1), so the grid's end points sit at 0 and 1. Each pixel's colour is
// clamped to the cube (a NaN channel is read as 0) and interpolated trilinearly between the
// eight grid points around it, read as voxels rather than through the texture filter so that
// every path weighs them alike in full float precision. Alpha is kept.
#include "kernels/device/block_copy.h"
#include "kernels/device/block_map.h"
#include "kernels/device/cube_texels.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/texture3d.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::copied_block_rows;
using talvoren::device::CubeTexels;
using talvoren::device::for_pixels_in;
using talvoren::device::mapped_block_rows;
using talvoren::device::texture2d;
using talvoren::device::texture3d;

namespace {

// The grid cell below a channel and the weight of the cell's upper point.
struct Axis {
    int low;
    int high;
    float weight;
};

__device__ Axis axis_of(float v, int size) {
    // A NaN fails the first test and reads as 0.
    const float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    const float position = clamped * static_cast<float>(size - 1);
    const int low = min(static_cast<int>(position), size - 2);
    return Axis{low, low + 1, position - static_cast<float>(low)};
}

__device__ float3 mix3(const float4& a, const float4& b, float t) {
    return make_float3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

__device__ float3 mix3(const float3& a, const float3& b, float t) {
    return make_float3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// The colour through the table of `size` points per axis, alpha kept.
__device__ __forceinline__ float4 through_table(const CubeTexels& table, int size,
                                                const float4& in) {
    const Axis r = axis_of(in.x, size);
    const Axis g = axis_of(in.y, size);
    const Axis b = axis_of(in.z, size);
    const float3 c00 =
        mix3(table.read(r.low, g.low, b.low), table.read(r.high, g.low, b.low), r.weight);
    const float3 c10 =
        mix3(table.read(r.low, g.high, b.low), table.read(r.high, g.high, b.low), r.weight);
    const float3 c01 =
        mix3(table.read(r.low, g.low, b.high), table.read(r.high, g.low, b.high), r.weight);
    const float3 c11 =
        mix3(table.read(r.low, g.high, b.high), table.read(r.high, g.high, b.high), r.weight);
    const float3 out = mix3(mix3(c00, c10, g.weight), mix3(c01, c11, g.weight), b.weight);
    return make_float4(out.x, out.y, out.z, in.w);
}

}  // namespace

// 0 source; 1 destination; 2 lut (the camera profile's 3D table). A table smaller than 2 points
// along any axis copies. Grid: the destination.
extern "C" __global__ void kernel_talvoren_camera_profile(texture2d<float4> source,
                                                          texture2d<float4> destination,
                                                          texture3d<float4> lut) {
    const int size = static_cast<int>(lut.width);
    const bool copies =
        size < 2 || static_cast<int>(lut.height) != size || static_cast<int>(lut.depth) != size;
    if (copies && copied_block_rows(source, destination)) {
        return;
    }
    const CubeTexels table(lut);
    const auto map = [&](const float4& in) TALVOREN_INLINE_BODY {
        return copies ? in : through_table(table, size, in);
    };
    if (mapped_block_rows(destination, map, source)) {
        return;
    }
    const BlockFetch<> read_source(source, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        store(map(read_source(p.x, p.y)), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_camera_profile)
