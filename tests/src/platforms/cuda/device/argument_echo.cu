#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/encode_matrix.h"
#include "talvoren/gpu/kernels/cuda/texture2d.h"

// Kernels that write their arguments back into a buffer of 32-bit words, so a test sees every
// argument as the kernel received it. One thread writes.

using talvoren::cuda::encode_float2x2;
using talvoren::cuda::encode_float3x3;
using talvoren::cuda::encode_float4x4;
using talvoren::device::texture2d;

namespace {

// One thread of the whole grid writes, so launches with a depth do not race on the output.
__device__ inline bool first_thread() {
    return blockIdx.x == 0 && blockIdx.y == 0 && blockIdx.z == 0 && threadIdx.x == 0 &&
           threadIdx.y == 0 && threadIdx.z == 0;
}

struct ByteBlock {
    float number;
    int count;
    unsigned char bytes[4];
};

}  // namespace

extern "C" __global__ void kernel_echo_scalars(float f, int i, bool b, unsigned u32,
                                               unsigned short u16, unsigned char u8, short i16,
                                               signed char i8, char c, unsigned* out) {
    if (!first_thread()) {
        return;
    }
    out[0] = __float_as_uint(f);
    out[1] = static_cast<unsigned>(i);
    out[2] = b ? 1u : 0u;
    out[3] = u32;
    out[4] = u16;
    out[5] = u8;
    out[6] = static_cast<unsigned>(static_cast<int>(i16));
    out[7] = static_cast<unsigned>(static_cast<int>(i8));
    out[8] = static_cast<unsigned>(static_cast<unsigned char>(c));
}
TALVOREN_REGISTER_KERNEL(kernel_echo_scalars)

extern "C" __global__ void kernel_echo_vectors(float2 f2, float3 f3, float4 f4, int2 i2, int3 i3,
                                               int4 i4, uint2 u2, uint3 u3, uint4 u4, uint2 b2,
                                               uint3 b3, uint4 b4, unsigned* out) {
    if (!first_thread()) {
        return;
    }
    const unsigned words[] = {__float_as_uint(f2.x),
                              __float_as_uint(f2.y),
                              __float_as_uint(f3.x),
                              __float_as_uint(f3.y),
                              __float_as_uint(f3.z),
                              __float_as_uint(f4.x),
                              __float_as_uint(f4.y),
                              __float_as_uint(f4.z),
                              __float_as_uint(f4.w),
                              static_cast<unsigned>(i2.x),
                              static_cast<unsigned>(i2.y),
                              static_cast<unsigned>(i3.x),
                              static_cast<unsigned>(i3.y),
                              static_cast<unsigned>(i3.z),
                              static_cast<unsigned>(i4.x),
                              static_cast<unsigned>(i4.y),
                              static_cast<unsigned>(i4.z),
                              static_cast<unsigned>(i4.w),
                              u2.x,
                              u2.y,
                              u3.x,
                              u3.y,
                              u3.z,
                              u4.x,
                              u4.y,
                              u4.z,
                              u4.w,
                              b2.x,
                              b2.y,
                              b3.x,
                              b3.y,
                              b3.z,
                              b4.x,
                              b4.y,
                              b4.z,
                              b4.w};
    for (unsigned k = 0; k < sizeof words / sizeof words[0]; ++k) {
        out[k] = words[k];
    }
}
TALVOREN_REGISTER_KERNEL(kernel_echo_vectors)

extern "C" __global__ void kernel_echo_blocks(encode_float2x2 m2, encode_float3x3 m3,
                                              encode_float4x4 m4, ByteBlock block,
                                              texture2d<float4> texture, unsigned* out) {
    if (!first_thread()) {
        return;
    }
    unsigned k = 0;
    for (int e = 0; e < 4; ++e) {
        out[k++] = __float_as_uint(m2.m[e]);
    }
    for (int e = 0; e < 9; ++e) {
        out[k++] = __float_as_uint(m3.m[e]);
    }
    for (int e = 0; e < 16; ++e) {
        out[k++] = __float_as_uint(m4.m[e]);
    }
    out[k++] = __float_as_uint(block.number);
    out[k++] = static_cast<unsigned>(block.count);
    out[k++] = block.bytes[0] | (block.bytes[1] << 8) | (block.bytes[2] << 16) |
               (static_cast<unsigned>(block.bytes[3]) << 24);
    out[k++] = static_cast<unsigned>(texture.width);
    out[k++] = static_cast<unsigned>(texture.height);
    out[k++] = texture.half ? 1u : 0u;
    const float4 texel = texture.read(1, 0);
    out[k++] = __float_as_uint(texel.x);
    out[k++] = __float_as_uint(texel.w);
}
TALVOREN_REGISTER_KERNEL(kernel_echo_blocks)

// Shares its name with the bundle's kernel, to tell the two modules apart: fills the
// destination with 7.
extern "C" __global__ void kernel_talvoren_pass(texture2d<float4> source,
                                                texture2d<float4> destination) {
    const int x = blockIdx.x * blockDim.x + threadIdx.x;
    const int y = blockIdx.y * blockDim.y + threadIdx.y;
    if (!destination.contains(x, y) || source.width == 0) {
        return;
    }
    destination.write(make_float4(7.0f, 7.0f, 7.0f, 7.0f), x, y);
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_pass)
