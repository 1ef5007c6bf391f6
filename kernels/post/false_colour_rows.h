#include "talvoren/gpu/device_prelude.h"

// The cpu's block of the false colours a row at a time: each texel's luma picks its palette row
// from a table of the rows as vectors, whose lanes the texel's alpha completes.
#pragma once

#if !defined(__CUDACC__) && defined(__SSE__)
#include <immintrin.h>
#endif

#include <cstring>

#include "kernels/device/block_copy.h"
#include "kernels/device/block_gather.h"
#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// Palettes of at most this many rows take the table.
constexpr int false_colour_table_rows = 64;

// On the cpu, while the block paths are on, the block's first thread stores for each pixel of
// its block inside `destination` palette row min(floor(count x clamp(luma, 0, 1)), count - 1)
// (a NaN luma row 0) with the source texel's alpha, and ends the block: true then. False on a GPU
// and wherever the per-pixel code must run: a count of 0 or less or above the table's, a source
// of another extent, a half-stored texture, a surface not seen whole. The source may be the
// destination itself.
__device__ inline bool false_coloured_block_rows(const texture2d<float4>& source,
                                                 const texture2d<float4>& destination,
                                                 const float* palette, int count) {
#if defined(__CUDACC__)
    (void)source, (void)destination, (void)palette, (void)count;
    return false;
#else
    if (!detail::BlockRows::first_thread() || count <= 0 || count > false_colour_table_rows ||
        source.half || destination.half || !same_extent(source, destination)) {
        return false;
    }
    const detail::BlockRows from(source);
    const detail::BlockRows to(destination);
    if (from.texels.texels == nullptr || to.texels.texels == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    prefetch_block(source);
    detail::lanes4 table[false_colour_table_rows];
    for (int r = 0; r < count; ++r) {
        table[r] = detail::lanes4{palette[3 * r], palette[3 * r + 1], palette[3 * r + 2], 0.0f};
    }
    const float rows = static_cast<float>(count);
    // In place the rows' lines are read anyway; elsewhere the frame is only written, stored past
    // the caches.
    const bool in_place = source.surface == destination.surface;
    const int last = count - 1;
    const detail::lanes4 luma{0.2126f, 0.7152f, 0.0722f, 0.0f};
    // l > 0 ? min(l, 1) : 0 (a NaN, -0 and below 0 give 0), without a branch: maxss and minss
    // give their second operand unless the first is greater (less).
    const auto level_of = [](float l) TALVOREN_INLINE_BODY {
#if defined(__SSE__)
        const __m128 above = _mm_max_ss(_mm_set_ss(l), _mm_setzero_ps());
        return _mm_cvtss_f32(_mm_min_ss(above, _mm_set_ss(1.0f)));
#else
        return l > 0.0f ? min(l, 1.0f) : 0.0f;
#endif
    };
    for (std::size_t j = 0; j < to.rows; ++j) {
        const unsigned char* in = from.row(j);
        unsigned char* out = to.row(j);
        const detail::RowStore streamed(out);
        for (std::size_t i = 0; i < to.columns; ++i) {
            detail::lanes4 v;
            std::memcpy(&v, in + i * sizeof(float4), sizeof v);
            // luminance()'s products, summed in its order.
            const detail::lanes4 w = v * luma;
            const float l = (w[0] + w[1]) + w[2];
            const int row = min(static_cast<int>(rows * level_of(l)), last);
            const detail::lanes4 value = __builtin_shufflevector(table[row], v, 0, 1, 2, 7);
            if (in_place) {
                std::memcpy(out + i * sizeof(float4), &value, sizeof value);
            } else {
                streamed.put(i, value);
            }
        }
    }
    detail::RowStore::finish();
    return true;
#endif
}

}  // namespace talvoren::device
