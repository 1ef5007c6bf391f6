#include "talvoren/gpu/device_prelude.h"

// Copies a float4 texture into a surface of the same extent, one thread per texel.
extern "C" __global__ void kernel_test_pass(cudaTextureObject_t source,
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
TALVOREN_REGISTER_KERNEL(kernel_test_pass)

// Copies a half-stored texture (raw 16-bit channels, point sampled) and doubles each value.
extern "C" __global__ void kernel_test_double_half(cudaTextureObject_t source,
                                                   cudaSurfaceObject_t destination, int width,
                                                   int height) {
    const int x = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    const int y = static_cast<int>(blockIdx.y * blockDim.y + threadIdx.y);
    if (x >= width || y >= height) {
        return;
    }
    const ushort4 raw = tex2D<ushort4>(source, (x + 0.5f) / width, (y + 0.5f) / height);
    const ushort4 doubled =
        make_ushort4(__half_as_ushort(__float2half(2.0f * __half2float(__ushort_as_half(raw.x)))),
                     __half_as_ushort(__float2half(2.0f * __half2float(__ushort_as_half(raw.y)))),
                     __half_as_ushort(__float2half(2.0f * __half2float(__ushort_as_half(raw.z)))),
                     __half_as_ushort(__float2half(2.0f * __half2float(__ushort_as_half(raw.w)))));
    surf2Dwrite(doubled, destination, x * static_cast<int>(sizeof(ushort4)), y);
}
TALVOREN_REGISTER_KERNEL(kernel_test_double_half)
