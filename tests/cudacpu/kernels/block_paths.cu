#include "talvoren/gpu/device_prelude.h"

// Each thread writes whether its launch lets device code take the cpu-only block paths.
extern "C" __global__ void kernel_test_block_paths(unsigned* out) {
    out[blockIdx.x * blockDim.x + threadIdx.x] = talvoren::gpu::device::block_paths ? 1u : 0u;
}
TALVOREN_REGISTER_KERNEL(kernel_test_block_paths)
