#include "talvoren/gpu/device_prelude.h"

// The cpu's walk of a block a row at a time, for kernels whose work vectorises along a row.
#pragma once

#include "kernels/device/pixel.h"

namespace talvoren::device {

// The widest block whose row a row body takes.
inline constexpr int widest_block_row = 64;

// On the cpu, while the block paths are on, the block's first thread calls row(x0, y, columns)
// for each row y of its block that lies inside `texture`, with the block's first column x0 and
// its columns inside the texture (at most widest_block_row), and ends the block: true then.
// False on a GPU, for blocks wider than widest_block_row or of more than one layer, and for the
// block's other threads.
template <typename Row>
__device__ inline bool block_rows(const texture2d<float4>& texture, const Row& row) {
#if defined(__CUDACC__)
    (void)texture, (void)row;
    return false;
#else
    if (!gpu::device::block_paths || threadIdx.x != 0 || threadIdx.y != 0 || threadIdx.z != 0 ||
        blockDim.z != 1 || blockDim.x > static_cast<unsigned>(widest_block_row)) {
        return false;
    }
    gpu::device::block_done = true;
    const unsigned long long x0 = static_cast<unsigned long long>(blockIdx.x) * blockDim.x;
    const unsigned long long y0 = static_cast<unsigned long long>(blockIdx.y) * blockDim.y;
    if (x0 >= texture.width || y0 >= texture.height) {
        return true;
    }
    const int columns =
        static_cast<int>(min(static_cast<unsigned long long>(blockDim.x), texture.width - x0));
    const int rows =
        static_cast<int>(min(static_cast<unsigned long long>(blockDim.y), texture.height - y0));
    for (int j = 0; j < rows; ++j) {
        row(static_cast<int>(x0), static_cast<int>(y0) + j, columns);
    }
    return true;
#endif
}

}  // namespace talvoren::device
