#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/texture2d.h"

using talvoren::device::texture2d;

// Two steps whose order shows in the result: adding then scaling differs from the reverse.

// 0 source, 1 destination, 2 offset added to red, green and blue; grid: the destination.
extern "C" __global__ void kernel_chain_test_offset(texture2d<float4> source,
                                                    texture2d<float4> destination, float offset) {
    const int x = blockIdx.x * blockDim.x + threadIdx.x;
    const int y = blockIdx.y * blockDim.y + threadIdx.y;
    if (!destination.contains(x, y)) {
        return;
    }
    const float4 v = source.read(x, y);
    destination.write(make_float4(v.x + offset, v.y + offset, v.z + offset, v.w), x, y);
}
TALVOREN_REGISTER_KERNEL(kernel_chain_test_offset)

// 0 source, 1 destination, 2 factor for red, green and blue; grid: the destination.
extern "C" __global__ void kernel_chain_test_scale(texture2d<float4> source,
                                                   texture2d<float4> destination, float factor) {
    const int x = blockIdx.x * blockDim.x + threadIdx.x;
    const int y = blockIdx.y * blockDim.y + threadIdx.y;
    if (!destination.contains(x, y)) {
        return;
    }
    const float4 v = source.read(x, y);
    destination.write(make_float4(v.x * factor, v.y * factor, v.z * factor, v.w), x, y);
}
TALVOREN_REGISTER_KERNEL(kernel_chain_test_scale)
