#include "talvoren/gpu/device_prelude.h"

// Each thread writes its global linear index, and the first writes the launch shape.
extern "C" __global__ void kernel_test_indices(unsigned* out, unsigned* shape, unsigned width,
                                               unsigned height, unsigned depth) {
    const unsigned x = blockIdx.x * blockDim.x + threadIdx.x;
    const unsigned y = blockIdx.y * blockDim.y + threadIdx.y;
    const unsigned z = blockIdx.z * blockDim.z + threadIdx.z;
    if (x == 0 && y == 0 && z == 0) {
        shape[0] = gridDim.x;
        shape[1] = gridDim.y;
        shape[2] = gridDim.z;
        shape[3] = blockDim.x;
        shape[4] = blockDim.y;
        shape[5] = blockDim.z;
    }
    if (x >= width || y >= height || z >= depth) {
        return;
    }
    out[(z * height + y) * width + x] = (z * height + y) * width + x + 1;
}
TALVOREN_REGISTER_KERNEL(kernel_test_indices)

extern "C" __global__ void kernel_test_no_arguments() {}
TALVOREN_REGISTER_KERNEL(kernel_test_no_arguments)
