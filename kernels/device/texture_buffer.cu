#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/texture2d.h"

using talvoren::device::texture2d;

// Linear device buffers of RGBA 32-bit floats, rows of width pixels without padding, to and from
// 2D textures of either float format (half-stored textures convert). Grid: the texture.

// 0 source buffer, 1 destination texture.
extern "C" __global__ void kernel_buffer_to_texture(const float4* source,
                                                    texture2d<float4> destination) {
    const int x = blockIdx.x * blockDim.x + threadIdx.x;
    const int y = blockIdx.y * blockDim.y + threadIdx.y;
    if (!destination.contains(x, y)) {
        return;
    }
    destination.write(source[static_cast<unsigned long long>(y) * destination.width + x], x, y);
}
TALVOREN_REGISTER_KERNEL(kernel_buffer_to_texture)

// 0 source texture, 1 destination buffer.
extern "C" __global__ void kernel_texture_to_buffer(texture2d<float4> source, float4* destination) {
    const int x = blockIdx.x * blockDim.x + threadIdx.x;
    const int y = blockIdx.y * blockDim.y + threadIdx.y;
    if (!source.contains(x, y)) {
        return;
    }
    destination[static_cast<unsigned long long>(y) * source.width + x] = source.read(x, y);
}
TALVOREN_REGISTER_KERNEL(kernel_texture_to_buffer)
