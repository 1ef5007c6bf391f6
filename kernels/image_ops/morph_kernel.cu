#include "talvoren/gpu/device_prelude.h"

#include "kernels/device/block_morph.h"
#include "kernels/device/pixel.h"

using talvoren::device::for_pixels_in;
using talvoren::device::luminance;
using talvoren::device::mirror_index;
using talvoren::device::morphed_block;
using talvoren::device::same_extent;
using talvoren::device::texture2d;

namespace {

// The source texel `i` steps from the destination pixel along the direction, mirrored at the
// edges. A source of the destination's extent is read texel by texel: a filtered read would mix
// a NaN or infinite neighbour in at weight 0 and come out NaN. Another extent is sampled at the
// pixel's centre, stepping in source texels.
__device__ inline float4 neighbour(const texture2d<float4>& source,
                                   const texture2d<float4>& destination, int x, int y,
                                   int2 direction, int i) {
    if (same_extent(source, destination)) {
        return source.read(mirror_index(x + i * direction.x, static_cast<int>(source.width)),
                           mirror_index(y + i * direction.y, static_cast<int>(source.height)));
    }
    const float2 uv = destination.normalized_at(x, y);
    return source.sample(uv.x + static_cast<float>(i * direction.x) / source.width,
                         uv.y + static_cast<float>(i * direction.y) / source.height);
}

__device__ inline float4 max4(const float4& a, const float4& b) {
    return make_float4(max(a.x, b.x), max(a.y, b.y), max(a.z, b.z), max(a.w, b.w));
}

__device__ inline float4 min4(const float4& a, const float4& b) {
    return make_float4(min(a.x, b.x), min(a.y, b.y), min(a.z, b.z), min(a.w, b.w));
}

}  // namespace

// The three passes take the same arguments:
//   source, destination: the pass input and output
//   size: texels on each side of the window; direction: (1, 0) across, (0, 1) down

// Per-channel maximum over the window of `size` texels on each side along `direction`. NaN
// texels lose to any number (fmaxf), so they vanish unless the whole window is NaN.
extern "C" __global__ void kernel_dilate(texture2d<float4> source, texture2d<float4> destination,
                                         int size, int2 direction) {
    // On the cpu the block's first thread may take the whole block at once.
    if (morphed_block<true>(source, destination, size, direction)) {
        return;
    }
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        float4 result = neighbour(source, destination, p.x, p.y, direction, 0);
        for (int i = 1; i <= size; ++i) {
            result = max4(result, neighbour(source, destination, p.x, p.y, direction, i));
            result = max4(result, neighbour(source, destination, p.x, p.y, direction, -i));
        }
        destination.write(result, p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_dilate)

// Per-channel minimum over the window; NaN texels vanish as in the dilation.
extern "C" __global__ void kernel_erode(texture2d<float4> source, texture2d<float4> destination,
                                        int size, int2 direction) {
    if (morphed_block<false>(source, destination, size, direction)) {
        return;
    }
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        float4 result = neighbour(source, destination, p.x, p.y, direction, 0);
        for (int i = 1; i <= size; ++i) {
            result = min4(result, neighbour(source, destination, p.x, p.y, direction, i));
            result = min4(result, neighbour(source, destination, p.x, p.y, direction, -i));
        }
        destination.write(result, p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_erode)

// The pixel's own luminance plus the mean chroma (colour minus luminance) of the window: colour
// fringes spread out and fade while brightness detail stays. Alpha is the pixel's own.
extern "C" __global__ void kernel_saturation_average(texture2d<float4> source,
                                                     texture2d<float4> destination, int size,
                                                     int2 direction) {
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const int reach = max(size, 0);
        float3 chroma = make_float3(0.0f, 0.0f, 0.0f);
        for (int i = -reach; i <= reach; ++i) {
            const float4 c = neighbour(source, destination, p.x, p.y, direction, i);
            const float y = luminance(c);
            chroma.x += c.x - y;
            chroma.y += c.y - y;
            chroma.z += c.z - y;
        }
        const float n = static_cast<float>(2 * reach + 1);
        const float4 centre = neighbour(source, destination, p.x, p.y, direction, 0);
        const float y = luminance(centre);
        destination.write(
            make_float4(y + chroma.x / n, y + chroma.y / n, y + chroma.z / n, centre.w), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_saturation_average)
