#include "talvoren/gpu/device_prelude.h"

extern "C" __global__ void kernel_bench_pass(cudaTextureObject_t source,
                                             cudaSurfaceObject_t destination, int width,
                                             int height) {
    const int x = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    const int y = static_cast<int>(blockIdx.y * blockDim.y + threadIdx.y);
    if (x >= width || y >= height) {
        return;
    }
    const float4 texel = tex2D<float4>(source, (x + 0.5f) / width, (y + 0.5f) / height);
    surf2Dwrite(texel, destination, x * static_cast<int>(sizeof(float4)), y);
}
TALVOREN_REGISTER_KERNEL(kernel_bench_pass)

// Does nothing but the extent check: what a launch costs by itself.
extern "C" __global__ void kernel_bench_empty(int width, int height) {
    const int x = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    const int y = static_cast<int>(blockIdx.y * blockDim.y + threadIdx.y);
    if (x >= width || y >= height) {
        return;
    }
}
TALVOREN_REGISTER_KERNEL(kernel_bench_empty)
