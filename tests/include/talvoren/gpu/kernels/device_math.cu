#include "talvoren/gpu/device_prelude.h"

// min and max of float pairs, as device code calls them: (min, max) of each pair.
extern "C" __global__ void kernel_test_min_max(const float2* pairs, float2* results, int count) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i < count) {
        results[i] = make_float2(min(pairs[i].x, pairs[i].y), max(pairs[i].x, pairs[i].y));
    }
}
TALVOREN_REGISTER_KERNEL(kernel_test_min_max)
