#include "talvoren/gpu/device_prelude.h"

#include "kernels/device/pixel.h"
#include "talvoren/gpu/kernels/cuda/texture2d.h"

// Kernels that show how the Kernel base binds and sizes its launches, and how a launch runs its
// threads.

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

// 0 the texture: each pixel's red is the count of pixels its kernel call has run, its own
// included (1 everywhere when every thread runs its own pixel).
extern "C" __global__ void kernel_probe_pixels_per_call(texture2d<float4> texture) {
    float pixels = 0.0f;
    talvoren::device::for_thread_pixels([&](int2 p) TALVOREN_INLINE_BODY {
        pixels += 1.0f;
        if (texture.contains(p.x, p.y)) {
            texture.write(make_float4(pixels, 0.0f, 0.0f, 0.0f), p.x, p.y);
        }
    });
}
TALVOREN_REGISTER_KERNEL(kernel_probe_pixels_per_call)
