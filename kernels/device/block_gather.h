#include "talvoren/gpu/device_prelude.h"

// Bilinear reads of a float source at points each destination pixel maps to, the edge texels
// repeated beyond the source; on the cpu a block a row at a time: the source's rows the block
// reaches asked for at once, then four pixels' points at once in vector lanes.
#pragma once

#if !defined(__CUDACC__) && defined(__SSE4_1__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstring>

#include "kernels/device/block_copy.h"
#include "kernels/device/pixel.h"
#include "kernels/device/texel_reads.h"

namespace talvoren::device {

// A point of the source in texel units (texel i's centre at i); x and y floats, or on the cpu
// four points' in vector lanes.
template <typename T>
struct SourcePoint {
    T x;
    T y;
};

__device__ __forceinline__ int clamp_index(int i, int n) {
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

// The source read bilinearly at `point` between its texel centres, texel(i, j) its texels of a
// width x height source, the edge texels repeated beyond them; far-off or non-finite points
// fall on the edge texels.
template <typename Texel>
__device__ __forceinline__ float4 clamped_bilinear(const Texel& texel, int width, int height,
                                                   const SourcePoint<float>& point) {
    const float left = floorf(point.x);
    const float top = floorf(point.y);
    const int i = static_cast<int>(max(min(left, 1.0e8f), -1.0e8f));
    const int j = static_cast<int>(max(min(top, 1.0e8f), -1.0e8f));
    const int i0 = clamp_index(i, width);
    const int i1 = clamp_index(i + 1, width);
    const int j0 = clamp_index(j, height);
    const int j1 = clamp_index(j + 1, height);
    return bilinear4(texel(i0, j0), texel(i1, j0), texel(i0, j1), texel(i1, j1), point.x - left,
                     point.y - top);
}

#if !defined(__CUDACC__)
namespace detail {

typedef int index_lanes __attribute__((vector_size(16)));

__device__ __forceinline__ lanes4 floor_of(const lanes4& v) {
#if defined(__SSE4_1__)
    return _mm_floor_ps(v);
#else
    return lanes4{floorf(v[0]), floorf(v[1]), floorf(v[2]), floorf(v[3])};
#endif
}

__device__ __forceinline__ index_lanes clamp_index(const index_lanes& i, int n) {
    const index_lanes zero{};
    const index_lanes last = zero + (n - 1);
    return i < zero ? zero : (i > last ? last : i);
}

// clamped_bilinear at four points, stored one after another at out: the points' taps found in
// vector lanes with the same arithmetic lane by lane, each texel then weighed as bilinear4 does.
__device__ __forceinline__ void clamped_bilinear4(const FloatTexels& texel, int width, int height,
                                                  const SourcePoint<lanes4>& point,
                                                  unsigned char* out) {
    const lanes4 left = floor_of(point.x);
    const lanes4 top = floor_of(point.y);
    // min() and max() against the bounds, which are never NaN.
    const lanes4 high = lanes4{} + 1.0e8f;
    const lanes4 low = lanes4{} - 1.0e8f;
    const auto bound = [&](const lanes4& v) TALVOREN_INLINE_BODY {
        const lanes4 below = v < high ? v : high;
        return __builtin_convertvector(below > low ? below : low, index_lanes);
    };
    const index_lanes i = bound(left);
    const index_lanes j = bound(top);
    const lanes4 fx = point.x - left;
    const lanes4 fy = point.y - top;
    // Where all four read two texels of two rows inside the source, no clamp moves a tap:
    // texel (i, j) and its right, lower and lower right neighbours.
    const index_lanes inside = (i >= 0) & (i < width - 1) & (j >= 0) & (j < height - 1);
    if (inside[0] & inside[1] & inside[2] & inside[3]) {
        for (int k = 0; k < 4; ++k) {
            const unsigned char* at = texel.texels +
                                      static_cast<std::size_t>(j[k]) * texel.row_bytes +
                                      static_cast<std::size_t>(i[k]) * sizeof(float4);
            const auto tap = [&](std::size_t offset) TALVOREN_INLINE_BODY {
                lanes4 value;
                std::memcpy(&value, at + offset, sizeof value);
                return value;
            };
            const float gx = 1.0f - fx[k];
            const float gy = 1.0f - fy[k];
            const lanes4 value =
                (tap(0) * gx + tap(sizeof(float4)) * fx[k]) * gy +
                (tap(texel.row_bytes) * gx + tap(texel.row_bytes + sizeof(float4)) * fx[k]) * fy[k];
            std::memcpy(out + static_cast<std::size_t>(k) * sizeof value, &value, sizeof value);
        }
        return;
    }
    const index_lanes i0 = clamp_index(i, width);
    const index_lanes i1 = clamp_index(i + 1, width);
    const index_lanes j0 = clamp_index(j, height);
    const index_lanes j1 = clamp_index(j + 1, height);
    for (int k = 0; k < 4; ++k) {
        const float4 value = bilinear4(texel(i0[k], j0[k]), texel(i1[k], j0[k]),
                                       texel(i0[k], j1[k]), texel(i1[k], j1[k]), fx[k], fy[k]);
        std::memcpy(out + static_cast<std::size_t>(k) * sizeof value, &value, sizeof value);
    }
}

}  // namespace detail
#endif

// On the cpu, while the block paths are on, the block's first thread stores
// clamped_bilinear(source, reach(x, y)) for each pixel (x, y) of its block inside
// `destination`, and ends the block: true then. reach(x, y) gives the source point a pixel
// centre maps to from the pixel's column and row as floats, x a float or four columns' in
// vector lanes (reach written once for both, lane by lane the same arithmetic). The texels about
// the points of the block's corners are asked for first, so a map that moves the block as a
// whole (a shift, a slight turn or scale) finds its rows arriving together. A float source seen
// whole, other than the destination; false on a GPU and wherever the per-pixel code must run.
template <typename Reach>
__device__ inline bool gathered_block_rows(const texture2d<float4>& source,
                                           const texture2d<float4>& destination,
                                           const Reach& reach_at) {
#if defined(__CUDACC__)
    (void)source, (void)destination, (void)reach_at;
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
    // A copy of its own, which the stores below cannot reach: what it holds stays in registers
    // across the block.
    const Reach reach = reach_at;
    const FloatTexels texel{from.texels, from.row_bytes};
    const int width = static_cast<int>(source.width);
    const int height = static_cast<int>(source.height);
    const int x0 = static_cast<int>(to.x0);
    const int y0 = static_cast<int>(to.y0);
    const int x1 = x0 + static_cast<int>(to.columns) - 1;
    const int y1 = y0 + static_cast<int>(to.rows) - 1;
    // The box of the corners' points, a texel more each side, clipped to the source. A box of
    // more than four times the block's texels (a strong turn or zoom) asks for nothing.
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const int2 corner :
         {make_int2(x0, y0), make_int2(x1, y0), make_int2(x0, y1), make_int2(x1, y1)}) {
        const SourcePoint<float> point =
            reach(static_cast<float>(corner.x), static_cast<float>(corner.y));
        left = min(left, point.x);
        right = max(right, point.x);
        top = min(top, point.y);
        bottom = max(bottom, point.y);
    }
    const float extent = 4.0f * static_cast<float>(to.columns + to.rows);
    const float texels = 4.0f * static_cast<float>(to.columns * to.rows);
    // Finite there, and each bound clamped to the source before it becomes an index.
    if (right - left < extent && bottom - top < extent &&
        (right - left + 3.0f) * (bottom - top + 3.0f) < texels) {
        const auto index = [](float v, int n) {
            return static_cast<long>(min(max(v, 0.0f), static_cast<float>(n) - 1.0f));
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
        const float y = static_cast<float>(y0 + static_cast<int>(j));
        std::size_t i = 0;
        for (; i + 4 <= to.columns; i += 4) {
            const float x = static_cast<float>(x0 + static_cast<int>(i));
            const detail::lanes4 columns{x, x + 1.0f, x + 2.0f, x + 3.0f};
            detail::clamped_bilinear4(texel, width, height, reach(columns, y),
                                      out + i * sizeof(float4));
        }
        for (; i < to.columns; ++i) {
            const float4 value = clamped_bilinear(
                texel, width, height, reach(static_cast<float>(x0 + static_cast<int>(i)), y));
            std::memcpy(out + i * sizeof value, &value, sizeof value);
        }
    }
    return true;
#endif
}

}  // namespace talvoren::device
