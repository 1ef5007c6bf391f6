#include "talvoren/gpu/device_prelude.h"

// The first thread of each block counts every pixel of its block and has the others skipped; a
// thread that still ran would count its pixel twice.
extern "C" __global__ void kernel_test_whole_block(unsigned* counts, unsigned width) {
    if (threadIdx.x == 0 && threadIdx.y == 0 && threadIdx.z == 0) {
        for (unsigned y = 0; y < blockDim.y; ++y) {
            for (unsigned x = 0; x < blockDim.x; ++x) {
                ++counts[(blockIdx.y * blockDim.y + y) * width + blockIdx.x * blockDim.x + x];
            }
        }
        talvoren::gpu::device::block_done = true;
        return;
    }
    ++counts[(blockIdx.y * blockDim.y + threadIdx.y) * width + blockIdx.x * blockDim.x +
             threadIdx.x];
}
TALVOREN_REGISTER_KERNEL(kernel_test_whole_block)
