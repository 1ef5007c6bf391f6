// The camera profile applied per pixel: each pixel's colour through the profile's 3D table
// (kernels/device/cube_lookup.h: clamped to the cube, a NaN channel read as 0, interpolated
// trilinearly between the voxels around it in full float precision). Alpha is kept.
#include "kernels/device/block_copy.h"
#include "kernels/device/block_cube_lookup.h"
#include "kernels/device/block_map.h"
#include "kernels/device/cube_lookup.h"
#include "kernels/device/cube_texels.h"
#include "kernels/device/pixel.h"
#include "kernels/device/written_texture.h"
#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/texture3d.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::copied_block_rows;
using talvoren::device::cube_lookup_keeping_alpha;
using talvoren::device::CubeTexels;
using talvoren::device::for_pixels_in;
using talvoren::device::is_lookup_cube;
using talvoren::device::looked_up_block_rows;
using talvoren::device::mapped_block_rows;
using talvoren::device::texture2d;
using talvoren::device::texture3d;
using talvoren::device::with_voxels;
using talvoren::device::written_texture2d;

// 0 source; 1 destination; 2 lut (the camera profile's 3D table). A table smaller than 2 points
// along any axis copies. Grid: the destination.
extern "C" __global__ void kernel_talvoren_camera_profile(texture2d<float4> source,
                                                          written_texture2d<float4> destination,
                                                          texture3d<float4> lut) {
    const int size = static_cast<int>(lut.width);
    const bool copies = !is_lookup_cube(lut);
    if (copies && copied_block_rows(source, destination)) {
        return;
    }
    const CubeTexels table(lut);
    with_voxels(table, [&](const auto& voxels) TALVOREN_INLINE_BODY {
        const auto map = [voxels, size, copies](const float4& in) TALVOREN_INLINE_BODY {
            if (copies) {
                return in;
            }
            return cube_lookup_keeping_alpha(voxels, size, in);
        };
        if ((!copies && looked_up_block_rows(destination, voxels, size, source)) ||
            mapped_block_rows(destination, map, source)) {
            return;
        }
        const BlockFetch<> read_source(source, destination);
        const BlockStore store(destination);
        for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
            store(map(read_source(p.x, p.y)), p.x, p.y);
        });
    });
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_camera_profile)
