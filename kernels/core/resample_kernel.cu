#include "talvoren/gpu/device_prelude.h"

#include "kernels/device/block_average.h"
#include "kernels/device/enlarged_block_rows.h"
#include "kernels/device/layer_pass.h"
#include "kernels/device/pixel.h"

using talvoren::device::averaged_block_rows;
using talvoren::device::BlockFetch;
using talvoren::device::BlockRead;
using talvoren::device::BlockStore;
using talvoren::device::enlarged_block_rows;
using talvoren::device::footprint;
using talvoren::device::Footprint;
using talvoren::device::footprint_scale;
using talvoren::device::for_pixels_in;
using talvoren::device::mirror_index;
using talvoren::device::pixel_pass;
using talvoren::device::same_extent;
using talvoren::device::texture2d;

// The four resample kernels: 0 source, 1 destination; grid: the destination. Each destination
// pixel maps its centre into the source, so the whole source covers the whole destination.

namespace {

__device__ inline float4 add_weighted(const float4& sum, const float4& value, float weight) {
    return make_float4(sum.x + value.x * weight, sum.y + value.y * weight, sum.z + value.z * weight,
                       sum.w + value.w * weight);
}

// Catmull-Rom: interpolates, passes through the texels, overshoots at edges.
struct CatmullRom {
    __device__ static void weights(float t, float w[4]) {
        const float t2 = t * t;
        const float t3 = t2 * t;
        w[0] = 0.5f * (-t3 + 2.0f * t2 - t);
        w[1] = 0.5f * (3.0f * t3 - 5.0f * t2 + 2.0f);
        w[2] = 0.5f * (-3.0f * t3 + 4.0f * t2 + t);
        w[3] = 0.5f * (t3 - t2);
    }
};

// Cubic B-spline: smooths, never overshoots, does not pass through the texels.
struct BSpline {
    __device__ static void weights(float t, float w[4]) {
        const float s = 1.0f - t;
        w[0] = s * s * s / 6.0f;
        w[1] = (3.0f * t * t * t - 6.0f * t * t + 4.0f) / 6.0f;
        w[2] = (-3.0f * t * t * t + 3.0f * t * t + 3.0f * t + 1.0f) / 6.0f;
        w[3] = t * t * t / 6.0f;
    }
};

// The 4 x 4 texels around the source position of destination pixel (x, y), weighted
// separably.
template <typename Filter>
__device__ inline float4 cubic(const texture2d<float4>& source,
                               const texture2d<float4>& destination, int x, int y) {
    const float2 at = destination.normalized_at(x, y);
    const float sx = at.x * static_cast<float>(source.width) - 0.5f;
    const float sy = at.y * static_cast<float>(source.height) - 0.5f;
    const float fx = floorf(sx);
    const float fy = floorf(sy);
    float wx[4];
    float wy[4];
    Filter::weights(sx - fx, wx);
    Filter::weights(sy - fy, wy);
    const int w = static_cast<int>(source.width);
    const int h = static_cast<int>(source.height);
    float4 sum = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
    for (int j = 0; j < 4; ++j) {
        const int row = mirror_index(static_cast<int>(fy) - 1 + j, h);
        for (int i = 0; i < 4; ++i) {
            const int column = mirror_index(static_cast<int>(fx) - 1 + i, w);
            sum = add_weighted(sum, source.read(column, row), wx[i] * wy[j]);
        }
    }
    return sum;
}

}  // namespace

extern "C" __global__ void kernel_bilinear(texture2d<float4> source,
                                           texture2d<float4> destination) {
    if (enlarged_block_rows(source, destination)) {
        return;
    }
    // At one extent every pixel centre falls on a texel centre: the texel itself, read directly.
    pixel_pass<true>(source, destination,
                     [](const auto& texel) TALVOREN_INLINE_BODY { return texel; });
}
TALVOREN_REGISTER_KERNEL(kernel_bilinear)

extern "C" __global__ void kernel_bicubic(texture2d<float4> source, texture2d<float4> destination) {
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const int x = p.x;
        const int y = p.y;
        destination.write(cubic<CatmullRom>(source, destination, x, y), x, y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_bicubic)

extern "C" __global__ void kernel_smooth_bicubic(texture2d<float4> source,
                                                 texture2d<float4> destination) {
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const int x = p.x;
        const int y = p.y;
        destination.write(cubic<BSpline>(source, destination, x, y), x, y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_smooth_bicubic)

// The mean of the source over the destination pixel's footprint, each source texel weighted by
// the part of it the footprint covers (a reduction by whole factors is the plain mean of each
// block).
extern "C" __global__ void kernel_box_average(texture2d<float4> source,
                                              texture2d<float4> destination) {
    if (averaged_block_rows(source, destination)) {
        return;
    }
    const BlockRead texels_of_source(source);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const int x = p.x;
        const int y = p.y;
        if (same_extent(source, destination)) {
            // The footprint is the one texel, of weight 1: the sum below, without the loop.
            const float4 sum =
                add_weighted(make_float4(0.0f, 0.0f, 0.0f, 0.0f), texels_of_source(x, y), 1.0f);
            store(make_float4(sum.x * 1.0f, sum.y * 1.0f, sum.z * 1.0f, sum.w * 1.0f), x, y);
            return;
        }
        const float2 scale = footprint_scale(source, destination);
        const Footprint across = footprint(x, scale.x, static_cast<int>(source.width));
        const Footprint down = footprint(y, scale.y, static_cast<int>(source.height));
        float4 sum = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
        float total = 0.0f;
        for (int j = down.first; j < down.end; ++j) {
            const float cover_y = down.cover(j);
            for (int i = across.first; i < across.end; ++i) {
                const float weight = across.cover(i) * cover_y;
                sum = add_weighted(sum, texels_of_source(i, j), weight);
                total += weight;
            }
        }
        const float inverse = 1.0f / total;
        store(make_float4(sum.x * inverse, sum.y * inverse, sum.z * inverse, sum.w * inverse), x,
              y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_box_average)
