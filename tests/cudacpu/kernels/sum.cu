#include "talvoren/gpu/device_prelude.h"

// out[i] = a[i] + b[i] for i < n, one thread per element.
extern "C" __global__ void kernel_test_sum(const float* a, const float* b, float* out, int n) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i < n) {
        out[i] = a[i] + b[i];
    }
}
TALVOREN_REGISTER_KERNEL(kernel_test_sum)
