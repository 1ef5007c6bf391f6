#include "talvoren/gpu/device_prelude.h"

// The cpu's block of a kernel that reads each pixel's texels of a float source near a point its
// pixel maps to: the source's rows the block reaches asked for at once, then the pixels a row at
// a time.
#pragma once

#include <cstring>

#include "kernels/device/block_copy.h"
#include "kernels/device/pixel.h"
#include "kernels/device/texel_reads.h"

namespace talvoren::device {

// On the cpu, while the block paths are on, the block's first thread stores
// pixel(x, y, texel) for each pixel (x, y) of its block inside `destination`, texel(i, j) the
// source's texel read straight from memory, and ends the block: true then. reach(x, y) gives the
// source point (texel units, x and y) a pixel centre maps to; the texels about the points of the
// block's corners are asked for first, so a map that moves the block as a whole (a shift, a
// slight turn or scale) finds its rows arriving together. A float source seen whole, other than
// the destination; false on a GPU and wherever the per-pixel code must run.
template <typename Reach, typename Pixel>
__device__ inline bool gathered_block_rows(const texture2d<float4>& source,
                                           const texture2d<float4>& destination,
                                           const Reach& reach_at, const Pixel& pixel_at) {
#if defined(__CUDACC__)
    (void)source, (void)destination, (void)reach_at, (void)pixel_at;
    return false;
#else
    if (!detail::BlockRows::first_thread() || source.half || destination.half ||
        source.surface == destination.surface) {
        return false;
    }
    const DirectTexels from(source);
    const detail::BlockRows to(destination);
    if (from.texels == nullptr || to.texels.texels == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    if (to.columns == 0) {
        return true;
    }
    // Copies of their own, which the stores below cannot reach: what they hold stays in
    // registers across the block.
    const Reach reach = reach_at;
    const Pixel pixel = pixel_at;
    const FloatTexels texel{from.texels, from.row_bytes};
    const int x0 = static_cast<int>(to.x0);
    const int y0 = static_cast<int>(to.y0);
    const int x1 = x0 + static_cast<int>(to.columns) - 1;
    const int y1 = y0 + static_cast<int>(to.rows) - 1;
    // The box of the corners' points, a texel more each side, clipped to the source. A box of
    // more than four times the block's texels (a strong turn or zoom) asks for nothing.
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const int2 corner :
         {make_int2(x0, y0), make_int2(x1, y0), make_int2(x0, y1), make_int2(x1, y1)}) {
        const float2 point = reach(corner.x, corner.y);
        left = min(left, point.x);
        right = max(right, point.x);
        top = min(top, point.y);
        bottom = max(bottom, point.y);
    }
    const float width = static_cast<float>(source.width);
    const float height = static_cast<float>(source.height);
    const float extent = 4.0f * static_cast<float>(to.columns + to.rows);
    const float texels = 4.0f * static_cast<float>(to.columns * to.rows);
    // Finite there, and each bound clamped to the source before it becomes an index.
    if (right - left < extent && bottom - top < extent &&
        (right - left + 3.0f) * (bottom - top + 3.0f) < texels) {
        const auto index = [](float v, float n) {
            return static_cast<long>(min(max(v, 0.0f), n - 1.0f));
        };
        const long i0 = index(floorf(left) - 1.0f, width);
        const long j0 = index(floorf(top) - 1.0f, height);
        const long i1 = index(floorf(right) + 2.0f, width);
        const long j1 = index(floorf(bottom) + 2.0f, height);
        if (i0 <= i1 && j0 <= j1) {
            prefetch_rows(from.texels + static_cast<std::size_t>(j0) * from.row_bytes +
                              static_cast<std::size_t>(i0) * sizeof(float4),
                          from.row_bytes, j1 - j0 + 1,
                          static_cast<std::size_t>(i1 - i0 + 1) * sizeof(float4));
        }
    }
    for (std::size_t j = 0; j < to.rows; ++j) {
        unsigned char* out = to.row(j);
        const int y = y0 + static_cast<int>(j);
        for (std::size_t i = 0; i < to.columns; ++i) {
            const float4 value = pixel(x0 + static_cast<int>(i), y, texel);
            std::memcpy(out + i * sizeof value, &value, sizeof value);
        }
    }
    return true;
#endif
}

}  // namespace talvoren::device
