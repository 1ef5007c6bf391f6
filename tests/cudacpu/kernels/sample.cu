#include "talvoren/gpu/device_prelude.h"

// One thread per coordinate: samples a 1D, 2D or 3D texture at coords[i] (x, y, z).
extern "C" __global__ void kernel_test_sample_float(cudaTextureObject_t texture, int dimensions,
                                                    const float4* coords, float4* out, int count) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i >= count) {
        return;
    }
    const float4 c = coords[i];
    if (dimensions == 1) {
        out[i] = tex1D<float4>(texture, c.x);
    } else if (dimensions == 2) {
        out[i] = tex2D<float4>(texture, c.x, c.y);
    } else {
        out[i] = tex3D<float4>(texture, c.x, c.y, c.z);
    }
}
TALVOREN_REGISTER_KERNEL(kernel_test_sample_float)

// The same in element-type reads of integer channels.
extern "C" __global__ void kernel_test_sample_uint(cudaTextureObject_t texture, int dimensions,
                                                   const float4* coords, uint4* out, int count) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i >= count) {
        return;
    }
    const float4 c = coords[i];
    if (dimensions == 1) {
        out[i] = tex1D<uint4>(texture, c.x);
    } else if (dimensions == 2) {
        out[i] = tex2D<uint4>(texture, c.x, c.y);
    } else {
        out[i] = tex3D<uint4>(texture, c.x, c.y, c.z);
    }
}
TALVOREN_REGISTER_KERNEL(kernel_test_sample_uint)

// Signed reads narrow to the texel type, so a negative channel keeps its sign.
extern "C" __global__ void kernel_test_sample_char4(cudaTextureObject_t texture, float x,
                                                    int4* out) {
    const char4 v = tex1D<char4>(texture, x);
    *out = make_int4(v.x, v.y, v.z, v.w);
}
TALVOREN_REGISTER_KERNEL(kernel_test_sample_char4)
