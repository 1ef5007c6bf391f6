#include "talvoren/gpu/device_prelude.h"

// Writes of a row of texels built a channel to an array; on the cpu a half-stored row is
// converted eight texels at once instead of one by one, with the bits of a texel's own write.
#pragma once

#include <cstring>

#include "kernels/device/pixel.h"

#if !defined(__CUDACC__) && defined(__F16C__) && defined(__AVX2__)
#include <immintrin.h>
#endif

namespace talvoren::device {

#if !defined(__CUDACC__)
// Texels (r[i], g[i], b[i], alpha) for i below `count` into the half texels from `row`, as
// `count` writes of half4_from_float4 would store them (past the half range the largest half of
// the sign, every NaN the canonical one).
__device__ inline void write_half_row(unsigned char* row, int count, const float* r, const float* g,
                                      const float* b, float alpha) {
    int i = 0;
#if defined(__F16C__) && defined(__AVX2__)
    // Eight channels at a time; values past the half range (rare) take the one-texel write.
    const __m256i magnitude = _mm256_set1_epi32(0x7fffffff);
    const __m256i last_within_range = _mm256_set1_epi32(0x477fefff);
    const __m128i a = _mm_set1_epi16(
        static_cast<short>(half4_from_float4(make_float4(alpha, alpha, alpha, alpha)).x));
    unsigned alpha_bits = 0;
    std::memcpy(&alpha_bits, &alpha, sizeof alpha_bits);
    const bool alpha_within_range = (alpha_bits & 0x7fffffffu) <= 0x477fefffu;
    for (; alpha_within_range && i + 8 <= count; i += 8) {
        const __m256 rv = _mm256_loadu_ps(r + i);
        const __m256 gv = _mm256_loadu_ps(g + i);
        const __m256 bv = _mm256_loadu_ps(b + i);
        const auto past = [&](__m256 v) {
            return _mm256_cmpgt_epi32(_mm256_and_si256(_mm256_castps_si256(v), magnitude),
                                      last_within_range);
        };
        const __m256i outside = _mm256_or_si256(_mm256_or_si256(past(rv), past(gv)), past(bv));
        if (!_mm256_testz_si256(outside, outside)) {
            break;
        }
        const __m128i rh = _mm256_cvtps_ph(rv, _MM_FROUND_TO_NEAREST_INT);
        const __m128i gh = _mm256_cvtps_ph(gv, _MM_FROUND_TO_NEAREST_INT);
        const __m128i bh = _mm256_cvtps_ph(bv, _MM_FROUND_TO_NEAREST_INT);
        const __m128i rg_low = _mm_unpacklo_epi16(rh, gh);
        const __m128i rg_high = _mm_unpackhi_epi16(rh, gh);
        const __m128i ba_low = _mm_unpacklo_epi16(bh, a);
        const __m128i ba_high = _mm_unpackhi_epi16(bh, a);
        unsigned char* at = row + static_cast<std::size_t>(i) * sizeof(ushort4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi32(rg_low, ba_low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16), _mm_unpackhi_epi32(rg_low, ba_low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 32), _mm_unpacklo_epi32(rg_high, ba_high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 48), _mm_unpackhi_epi32(rg_high, ba_high));
    }
#endif
    for (; i < count; ++i) {
        const ushort4 bits = half4_from_float4(make_float4(r[i], g[i], b[i], alpha));
        std::memcpy(row + static_cast<std::size_t>(i) * sizeof bits, &bits, sizeof bits);
    }
}
#endif

// destination.write((r[i], g[i], b[i], alpha), x0 + i, y) for i below `count`, pixels inside the
// destination: on the cpu a half-stored destination seen whole takes the row at once.
class RowStore {
  public:
    __device__ explicit RowStore(const texture2d<float4>& destination)
        : store_(destination)
#if !defined(__CUDACC__)
          ,
          direct_(destination)
#endif
    {
    }

    __device__ void operator()(int x0, int y, int count, const float* r, const float* g,
                               const float* b, float alpha) const {
#if !defined(__CUDACC__)
        if (direct_.texels != nullptr && direct_.half) {
            write_half_row(direct_.texels + static_cast<std::size_t>(y) * direct_.row_bytes +
                               static_cast<std::size_t>(x0) * sizeof(ushort4),
                           count, r, g, b, alpha);
            return;
        }
#endif
        for (int i = 0; i < count; ++i) {
            store_(make_float4(r[i], g[i], b[i], alpha), x0 + i, y);
        }
    }

  private:
    BlockStore store_;
#if !defined(__CUDACC__)
    DirectTexels direct_;
#endif
};

}  // namespace talvoren::device
