#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/texture2d.h"

// Kernels that show how the Kernel base binds and sizes its launches.

using talvoren::device::texture2d;

// 0 the texture to fill, 1 the value.
extern "C" __global__ void kernel_probe_fill(texture2d<float4> texture, float value) {
    const int x = blockIdx.x * blockDim.x + threadIdx.x;
    const int y = blockIdx.y * blockDim.y + threadIdx.y;
    if (!texture.contains(x, y)) {
        return;
    }
    texture.write(make_float4(value, value, value, value), x, y);
}
TALVOREN_REGISTER_KERNEL(kernel_probe_fill)

// 0 the source, 1 the destination, 2 a gain: destination = source x gain.
extern "C" __global__ void kernel_probe_gain(texture2d<float4> source,
                                             texture2d<float4> destination, float gain) {
    const int x = blockIdx.x * blockDim.x + threadIdx.x;
    const int y = blockIdx.y * blockDim.y + threadIdx.y;
    if (!destination.contains(x, y)) {
        return;
    }
    const float4 v = source.read(x, y);
    destination.write(make_float4(v.x * gain, v.y * gain, v.z * gain, v.w * gain), x, y);
}
TALVOREN_REGISTER_KERNEL(kernel_probe_gain)
