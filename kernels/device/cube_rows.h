#include "talvoren/gpu/device_prelude.h"

// The cpu's walk of a block of a cube's texels a row at a time.
#pragma once

#include "kernels/device/cube_texels.h"

namespace talvoren::device {

// body(x, y, z) for this thread's texel of a cube, as for_texels_in runs it; on the cpu, while
// the block paths are on, the block's first thread runs the block's texels a row at a time
// without a thread index per texel, in the same order.
template <typename Body>
__device__ __forceinline__ void for_cube_texels(const texture3d<float4>& cube, const Body& body) {
#if !defined(__CUDACC__)
    if (gpu::device::block_paths && threadIdx.x == 0 && threadIdx.y == 0 && threadIdx.z == 0 &&
        blockDim.z == 1) {
        gpu::device::block_done = true;
        const unsigned long long x0 = static_cast<unsigned long long>(blockIdx.x) * blockDim.x;
        const unsigned long long y0 = static_cast<unsigned long long>(blockIdx.y) * blockDim.y;
        const int z = static_cast<int>(blockIdx.z);
        if (x0 >= cube.width || y0 >= cube.height || !cube.contains(0, 0, z)) {
            return;
        }
        const int x1 = static_cast<int>(min(x0 + blockDim.x, cube.width));
        const int y1 = static_cast<int>(min(y0 + blockDim.y, cube.height));
        for (int y = static_cast<int>(y0); y < y1; ++y) {
            for (int x = static_cast<int>(x0); x < x1; ++x) {
                body(x, y, z);
            }
        }
        return;
    }
#endif
    for_texels_in(cube, body);
}

}  // namespace talvoren::device
