#include "talvoren/gpu/device_prelude.h"

// The cpu's block of a filtered copy from a half-stored texture of another extent (the fast
// blur's enlargement back to the frame): each read stored as it comes from BlockSamples, a texel
// to a vector, without the four-pixel transposes a pass with arithmetic on its channels needs.
#pragma once

#include <cstring>

#include "kernels/device/block_copy.h"
#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"

#if !defined(__CUDACC__) && defined(__F16C__) && defined(__AVX2__)
#include <immintrin.h>
#endif

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace detail {

// Texels i and i + 1 of a half-stored row from their reads in lanes, as two writes of
// half4_from_float4 store them: the pair converted at once where both lie within the half range.
__device__ __forceinline__ void store_half_pair(unsigned char* row, int i, const lanes4& a,
                                                const lanes4& b) {
#if defined(__F16C__) && defined(__AVX2__)
    const __m256 pair = _mm256_set_m128(_mm_loadu_ps(reinterpret_cast<const float*>(&b)),
                                        _mm_loadu_ps(reinterpret_cast<const float*>(&a)));
    const __m256i magnitude =
        _mm256_and_si256(_mm256_castps_si256(pair), _mm256_set1_epi32(0x7fffffff));
    const __m256i past = _mm256_cmpgt_epi32(magnitude, _mm256_set1_epi32(0x477fefff));
    if (_mm256_testz_si256(past, past)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + static_cast<std::size_t>(i) * 8),
                         _mm256_cvtps_ph(pair, _MM_FROUND_TO_NEAREST_INT));
        return;
    }
#endif
    const ushort4 first = half4_from_float4(from_lanes(a));
    const ushort4 second = half4_from_float4(from_lanes(b));
    std::memcpy(row + static_cast<std::size_t>(i) * sizeof first, &first, sizeof first);
    std::memcpy(row + static_cast<std::size_t>(i + 1) * sizeof second, &second, sizeof second);
}

}  // namespace detail
#endif

// On the cpu, while the block paths are on, the block's first thread stores at each pixel of its
// block inside `destination` the filtered read of `source` at the pixel's centre, as fetch_at
// gives it, and ends the block: true then. False on a GPU and wherever BlockSamples does not take
// the source (one of the destination's extent, of one texel, float-stored, or read past a short
// run), for a destination not seen whole; the caller's per-pixel code then runs.
__device__ inline bool enlarged_block_rows(const texture2d<float4>& source,
                                           const texture2d<float4>& destination) {
#if defined(__CUDACC__)
    (void)source, (void)destination;
    return false;
#else
    if (!detail::BlockRows::first_thread() || same_extent(source, destination) || !source.half ||
        (source.width == 1 && source.height == 1)) {
        return false;
    }
    const detail::BlockRows out(destination);
    if (out.texels.texels == nullptr || out.columns == 0) {
        return false;
    }
    prefetch_block<true>(destination);
    BlockSamples samples;
    if (!samples.prepare(source, destination, static_cast<int>(out.x0), static_cast<int>(out.y0))) {
        return false;
    }
    gpu::device::block_done = true;
    const int columns = static_cast<int>(out.columns);
    for (std::size_t j = 0; j < out.rows; ++j) {
        unsigned char* row = out.row(j);
        const int y = static_cast<int>(j);
        if (!destination.half) {
            for (int i = 0; i < columns; ++i) {
                const detail::lanes4 texel = samples.at_lanes(i, y);
                std::memcpy(row + static_cast<std::size_t>(i) * sizeof texel, &texel, sizeof texel);
            }
            continue;
        }
        int i = 0;
        for (; i + 2 <= columns; i += 2) {
            detail::store_half_pair(row, i, samples.at_lanes(i, y), samples.at_lanes(i + 1, y));
        }
        if (i < columns) {
            const ushort4 bits = half4_from_float4(detail::from_lanes(samples.at_lanes(i, y)));
            std::memcpy(row + static_cast<std::size_t>(i) * sizeof bits, &bits, sizeof bits);
        }
    }
    return true;
#endif
}

}  // namespace talvoren::device
