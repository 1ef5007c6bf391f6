#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/texel.h"

// The half conversions of half-stored textures, as the module in use was built with them.
extern "C" __global__ void kernel_test_widen_halves(const ushort4* halves, float4* floats,
                                                    int count) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i < count) {
        floats[i] = talvoren::device::float4_from_half4(halves[i]);
    }
}
TALVOREN_REGISTER_KERNEL(kernel_test_widen_halves)

extern "C" __global__ void kernel_test_narrow_floats(const float4* floats, ushort4* halves,
                                                     int count) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i < count) {
        halves[i] = talvoren::device::half4_from_float4(floats[i]);
    }
}
TALVOREN_REGISTER_KERNEL(kernel_test_narrow_floats)
