#include "talvoren/gpu/device_prelude.h"

#include "kernels/device/block_copy.h"
#include "kernels/device/pixel.h"

using talvoren::device::BlockRead;
using talvoren::device::BlockStore;
using talvoren::device::copied_buffer_rows;
using talvoren::device::copied_texture_rows;
using talvoren::device::for_pixels_in;
using talvoren::device::texture2d;

// Linear device buffers of RGBA 32-bit floats, rows of width pixels without padding, to and from
// 2D textures of either float format (half-stored textures convert). Grid: the texture.

// 0 source buffer, 1 destination texture.
extern "C" __global__ void kernel_buffer_to_texture(const float4* source,
                                                    texture2d<float4> destination) {
    if (copied_buffer_rows(source, destination)) {
        return;
    }
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const int x = p.x;
        const int y = p.y;
        store(source[static_cast<unsigned long long>(y) * destination.width + x], x, y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_buffer_to_texture)

// 0 source texture, 1 destination buffer.
extern "C" __global__ void kernel_texture_to_buffer(texture2d<float4> source, float4* destination) {
    if (copied_texture_rows(source, destination)) {
        return;
    }
    const BlockRead texels_of_source(source);
    for_pixels_in(source, [&](int2 p) TALVOREN_INLINE_BODY {
        const int x = p.x;
        const int y = p.y;
        destination[static_cast<unsigned long long>(y) * source.width + x] = texels_of_source(x, y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_texture_to_buffer)
