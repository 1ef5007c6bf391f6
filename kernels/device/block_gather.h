#include "talvoren/gpu/device_prelude.h"

// Bilinear reads of a float source at points each destination pixel maps to, the edge texels
// repeated beyond the source; on the cpu a block a row at a time: the source's rows the block
// reaches asked for at once, then four pixels' points at once in vector lanes.
#pragma once

#if !defined(__CUDACC__) && defined(__SSE__)
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>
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

// A row of a block's texels stored past the caches where the row is aligned for it: a frame
// written once is not read back from them, and its lines need not be fetched first.
class RowStore {
  public:
    __device__ explicit RowStore(unsigned char* out)
        : out_(out), streamed_(reinterpret_cast<std::uintptr_t>(out) % 32 == 0) {}

    // Texel i.
    __device__ __forceinline__ void put(std::size_t i, const lanes4& value) const {
        unsigned char* at = out_ + i * sizeof value;
#if defined(__SSE__)
        if (streamed_) {
            _mm_stream_ps(reinterpret_cast<float*>(at), __builtin_bit_cast(__m128, value));
            return;
        }
#endif
        std::memcpy(at, &value, sizeof value);
    }

#if defined(__AVX__)
    // Texels i and i + 1, i even.
    __device__ __forceinline__ void put2(std::size_t i, __m256 value) const {
        float* at = reinterpret_cast<float*>(out_ + i * sizeof(float4));
        if (streamed_) {
            _mm256_stream_ps(at, value);
        } else {
            _mm256_storeu_ps(at, value);
        }
    }
#endif

    // Orders the streamed stores before whatever follows the block.
    __device__ static void finish() {
#if defined(__SSE__)
        _mm_sfence();
#endif
    }

  private:
    unsigned char* out_;
    bool streamed_;
};

#if defined(__AVX2__)
// Texels (i, j) to (i + 4, j + 1) weighed for four pixels of one row pair whose left taps are
// columns i, i + 1, i + 2 and i + 3, bilinear4's arithmetic in every lane: two pixels' texels side
// by side in each vector, loaded as they lie in the row.
__device__ __forceinline__ void weighed_run4(const FloatTexels& texel, int i, int j,
                                             const lanes4& fx, const lanes4& fy,
                                             const RowStore& out, std::size_t at) {
    const float* upper = reinterpret_cast<const float*>(
        texel.texels + static_cast<std::size_t>(j) * texel.row_bytes +
        static_cast<std::size_t>(i) * sizeof(float4));
    const float* lower = reinterpret_cast<const float*>(
        reinterpret_cast<const unsigned char*>(upper) + texel.row_bytes);
    const lanes4 gx = 1.0f - fx;
    const lanes4 gy = 1.0f - fy;
    const __m256i first = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i second = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    const auto spread = [](const lanes4& v, __m256i which) TALVOREN_INLINE_BODY {
        return _mm256_permutevar8x32_ps(_mm256_castps128_ps256(__builtin_bit_cast(__m128, v)),
                                        which);
    };
    // Pixels k and k + 1 (k = 0, 2): texels k and k + 1 of each row, and their right neighbours.
    const auto pair = [&](int k, __m256i which) TALVOREN_INLINE_BODY {
        const __m256 wx = spread(fx, which);
        const __m256 vx = spread(gx, which);
        const __m256 wy = spread(fy, which);
        const __m256 vy = spread(gy, which);
        const __m256 a = _mm256_loadu_ps(upper + 4 * k);
        const __m256 b = _mm256_loadu_ps(upper + 4 * k + 4);
        const __m256 e = _mm256_loadu_ps(lower + 4 * k);
        const __m256 f = _mm256_loadu_ps(lower + 4 * k + 4);
        const __m256 top = _mm256_add_ps(_mm256_mul_ps(a, vx), _mm256_mul_ps(b, wx));
        const __m256 bottom = _mm256_add_ps(_mm256_mul_ps(e, vx), _mm256_mul_ps(f, wx));
        return _mm256_add_ps(_mm256_mul_ps(top, vy), _mm256_mul_ps(bottom, wy));
    };
    out.put2(at, pair(0, first));
    out.put2(at + 2, pair(2, second));
}
#endif

// clamped_bilinear at four points, stored as texels at, at + 1, at + 2 and at + 3 of out: the
// points' taps found in vector lanes with the same arithmetic lane by lane, each texel then
// weighed as bilinear4 does.
__device__ __forceinline__ void clamped_bilinear4(const FloatTexels& texel, int width, int height,
                                                  const SourcePoint<lanes4>& point,
                                                  const RowStore& out, std::size_t at) {
    const lanes4 left = floor_of(point.x);
    const lanes4 top = floor_of(point.y);
    // min() and max() against the bounds, which are never NaN.
    const lanes4 high = lanes4{} + 1.0e8f;
    const lanes4 low = lanes4{} - 1.0e8f;
    const auto bound = [&](const lanes4& v) TALVOREN_INLINE_BODY {
#if defined(__SSE__)
        // minps and maxps give their second operand unless the first is less (greater): the
        // selects below in one instruction each.
        const lanes4 below = _mm_min_ps(v, high);
        return __builtin_convertvector(lanes4(_mm_max_ps(below, low)), index_lanes);
#else
        const lanes4 below = v < high ? v : high;
        return __builtin_convertvector(below > low ? below : low, index_lanes);
#endif
    };
    const index_lanes i = bound(left);
    const index_lanes j = bound(top);
    const lanes4 fx = point.x - left;
    const lanes4 fy = point.y - top;
#if defined(__AVX2__)
    // The usual case of a slight weave: four neighbouring columns of one row pair, inside.
    const index_lanes run = (i - i[0] == index_lanes{0, 1, 2, 3}) & (j == j[0]);
    if (_mm_movemask_ps(__builtin_bit_cast(__m128, run)) == 0xF && i[0] >= 0 && i[0] + 4 < width &&
        j[0] >= 0 && j[0] < height - 1) {
        weighed_run4(texel, i[0], j[0], fx, fy, out, at);
        return;
    }
#endif
    // Where all four read two texels of two rows inside the source, no clamp moves a tap:
    // texel (i, j) and its right, lower and lower right neighbours.
    const index_lanes inside = (i >= 0) & (i < width - 1) & (j >= 0) & (j < height - 1);
    if (inside[0] & inside[1] & inside[2] & inside[3]) {
        for (int k = 0; k < 4; ++k) {
            const unsigned char* from = texel.texels +
                                        static_cast<std::size_t>(j[k]) * texel.row_bytes +
                                        static_cast<std::size_t>(i[k]) * sizeof(float4);
            const auto tap = [&](std::size_t offset) TALVOREN_INLINE_BODY {
                lanes4 value;
                std::memcpy(&value, from + offset, sizeof value);
                return value;
            };
            const float gx = 1.0f - fx[k];
            const float gy = 1.0f - fy[k];
            out.put(
                at + static_cast<std::size_t>(k),
                (tap(0) * gx + tap(sizeof(float4)) * fx[k]) * gy +
                    (tap(texel.row_bytes) * gx + tap(texel.row_bytes + sizeof(float4)) * fx[k]) *
                        fy[k]);
        }
        return;
    }
    const index_lanes i0 = clamp_index(i, width);
    const index_lanes i1 = clamp_index(i + 1, width);
    const index_lanes j0 = clamp_index(j, height);
    const index_lanes j1 = clamp_index(j + 1, height);
    for (int k = 0; k < 4; ++k) {
        out.put(at + static_cast<std::size_t>(k),
                lanes(bilinear4(texel(i0[k], j0[k]), texel(i1[k], j0[k]), texel(i0[k], j1[k]),
                                texel(i1[k], j1[k]), fx[k], fy[k])));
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
        const detail::RowStore out(to.row(j));
        const float y = static_cast<float>(y0 + static_cast<int>(j));
        std::size_t i = 0;
        // Whole numbers below 2^24: the sums are exact.
        const float first = static_cast<float>(x0);
        detail::lanes4 columns{first, first + 1.0f, first + 2.0f, first + 3.0f};
        for (; i + 4 <= to.columns; i += 4, columns += 4.0f) {
            detail::clamped_bilinear4(texel, width, height, reach(columns, y), out, i);
        }
        for (; i < to.columns; ++i) {
            out.put(i, detail::lanes(clamped_bilinear(
                           texel, width, height,
                           reach(static_cast<float>(x0 + static_cast<int>(i)), y))));
        }
    }
    detail::RowStore::finish();
    return true;
#endif
}

}  // namespace talvoren::device
