#include "talvoren/gpu/device_prelude.h"

// A cube converted voxel by voxel (convert_into) with the arithmetic written once over
// Channels<F> (lanes.h): on the cpu, while the block paths are on and both cubes are float ones
// seen whole, the block's first thread takes four voxels of a row at once in vector lanes, so
// that a conversion whose cost is a chain of dependent steps runs four chains side by side. Each
// lane goes through the float's operations: the same bits as one voxel at a time.
#pragma once

#include <cstring>

#include "kernels/device/cube_texels.h"
#include "kernels/device/lanes.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace detail {

// True when the block was converted (and ended); false where for_texels_in must run.
template <typename Convert>
inline bool converted_quads(const texture3d<float4>& grid, const texture3d<float4>& destination,
                            const Convert& convert) {
    if (!gpu::device::block_paths || threadIdx.x != 0 || threadIdx.y != 0 || threadIdx.z != 0 ||
        blockDim.z != 1 || grid.width != destination.width || grid.height != destination.height ||
        grid.depth != destination.depth) {
        return false;
    }
    const DirectVoxels from(grid);
    const DirectVoxels to(destination);
    if (from.texels == nullptr || from.half || to.texels == nullptr || to.half) {
        return false;
    }
    gpu::device::block_done = true;
    const unsigned long long x0 = static_cast<unsigned long long>(blockIdx.x) * blockDim.x;
    const unsigned long long y0 = static_cast<unsigned long long>(blockIdx.y) * blockDim.y;
    const int z = static_cast<int>(blockIdx.z);
    if (x0 >= destination.width || y0 >= destination.height || !destination.contains(0, 0, z)) {
        return true;
    }
    const int x1 = static_cast<int>(min(x0 + blockDim.x, destination.width));
    const int y1 = static_cast<int>(min(y0 + blockDim.y, destination.height));
    for (int y = static_cast<int>(y0); y < y1; ++y) {
        const auto read = [&](int x, int) TALVOREN_INLINE_BODY { return from.read(x, y, z); };
        for (int x = static_cast<int>(x0); x < x1; x += 4) {
            const int count = min(4, x1 - x);
            const Channels<lanes4> out = convert(gather4(read, x, y, count));
            for (int k = 0; k < count; ++k) {
                to.write(texel_of(out, k), x + k, y, z);
            }
        }
    }
    return true;
}

}  // namespace detail
#endif

// Each texel of `destination` convert(the channels of grid's texel there), as convert_into.
template <typename Convert>
__device__ __forceinline__ void convert_channels_into(const texture3d<float4>& grid,
                                                      const texture3d<float4>& destination,
                                                      const Convert& convert) {
#if !defined(__CUDACC__)
    if (detail::converted_quads(grid, destination, convert)) {
        return;
    }
#endif
    convert_into(grid, destination, [&](const float4& texel) TALVOREN_INLINE_BODY {
        return texel_of(convert(channels(texel)));
    });
}

}  // namespace talvoren::device
