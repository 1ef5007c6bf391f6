#include "talvoren/gpu/device_prelude.h"

// The cpu's block-at-once pass of the separable blur.
#pragma once

#include <cstring>

#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"

#if !defined(__CUDACC__) && defined(__F16C__) && defined(__AVX2__)
#include <immintrin.h>
#endif

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace block_blur {

typedef float lanes8 __attribute__((vector_size(32)));

// A tap pair's two interpolated reads, as the per-pixel pass finds them: the first texel of
// each read relative to the pixel's own (in window places, `stride` to a texel along the pass),
// and the weight of the texel after it.
struct PairReads {
    long ahead;
    float ahead_weight;
    long behind;
    float behind_weight;
    float weight;
};

__device__ inline PairReads pair_reads(float offset, float weight, long stride) {
    const float ahead = floorf(offset);
    const float behind = floorf(-offset);
    return {static_cast<long>(ahead) * stride, offset - ahead, static_cast<long>(behind) * stride,
            -offset - behind, weight};
}

// Eight pixels' sums, two pixels to a vector register.
struct Sums8 {
    lanes8 pixels01;
    lanes8 pixels23;
    lanes8 pixels45;
    lanes8 pixels67;
};

// The sums of eight pixels whose own texels lie one after another from `at` in the window, two
// pixels to a vector register in four independent sums held in registers. `steps` holds, at
// each place of the window, the texel after it along the pass less the texel itself, as the
// per-pixel pass finds it for its interpolation. Each lane does the per-pixel pass's arithmetic
// in its order: both reads interpolated, added, weighed and summed pair by pair, so that
// infinities and NaN come out where they do there. (Where two NaN meet, which one an addition
// keeps is the compiler's choice of operand order, on either path.)
__device__ __forceinline__ Sums8 pairs8(const detail::lanes4* at, const detail::lanes4* steps,
                                        const PairReads* pairs, int count) {
    // Four named sums, not an array: an array was zeroed and left through memory each call.
    lanes8 sum0 = {}, sum1 = {}, sum2 = {}, sum3 = {};
    for (int j = 0; j < count; ++j) {
        const PairReads& pair = pairs[j];
        const detail::lanes4* ahead = at + pair.ahead;
        const detail::lanes4* ahead_steps = steps + pair.ahead;
        const detail::lanes4* behind = at + pair.behind;
        const detail::lanes4* behind_steps = steps + pair.behind;
        // Adds the pair's term for pixels 2q and 2q + 1.
        const auto add_term = [&](lanes8& sum, int q) {
            lanes8 a, a_step, b, b_step;
            std::memcpy(&a, ahead + 2 * q, sizeof a);
            std::memcpy(&a_step, ahead_steps + 2 * q, sizeof a_step);
            std::memcpy(&b, behind + 2 * q, sizeof b);
            std::memcpy(&b_step, behind_steps + 2 * q, sizeof b_step);
            const lanes8 ahead_read = a + a_step * pair.ahead_weight;
            const lanes8 behind_read = b + b_step * pair.behind_weight;
            sum += (ahead_read + behind_read) * pair.weight;
        };
        add_term(sum0, 0);
        add_term(sum1, 1);
        add_term(sum2, 2);
        add_term(sum3, 3);
    }
    return {sum0, sum1, sum2, sum3};
}

// steps[i] = window[i + stride] - window[i] for i below `count`.
__device__ inline void window_steps(const detail::lanes4* window, long stride, long count,
                                    detail::lanes4* steps) {
    long i = 0;
    for (; i + 2 <= count; i += 2) {
        lanes8 here, next;
        std::memcpy(&here, window + i, sizeof here);
        std::memcpy(&next, window + i + stride, sizeof next);
        const lanes8 step = next - here;
        std::memcpy(steps + i, &step, sizeof step);
    }
    for (; i < count; ++i) {
        steps[i] = window[i + stride] - window[i];
    }
}

// `count` texels from `from` (half or float) into `to`, as DirectTexels::read_lanes reads each.
__device__ inline void decode_run(const unsigned char* from, bool half, long count,
                                  detail::lanes4* to) {
    long i = 0;
    if (!half) {
        // Not the C library's copy, whose stores a later load of the texels could not take its
        // data from.
        for (; i + 2 <= count; i += 2) {
            lanes8 texel_pair;
            std::memcpy(&texel_pair, from + static_cast<std::size_t>(i) * sizeof(float4),
                        sizeof texel_pair);
            std::memcpy(to + i, &texel_pair, sizeof texel_pair);
        }
        if (i < count) {
            std::memcpy(to + i, from + static_cast<std::size_t>(i) * sizeof(float4),
                        sizeof(float4));
        }
        return;
    }
#if defined(__F16C__) && defined(__AVX2__)
    // Two texels a conversion, which keeps infinities, zeros' signs and denormals exactly; every
    // NaN becomes the canonical one, as a single texel's read gives it.
    const __m256 canonical_nan = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    for (; i + 2 <= count; i += 2) {
        const __m128i bits = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(from + static_cast<std::size_t>(i) * sizeof(ushort4)));
        const __m256 value = _mm256_cvtph_ps(bits);
        _mm256_storeu_ps(
            reinterpret_cast<float*>(to + i),
            _mm256_blendv_ps(value, canonical_nan, _mm256_cmp_ps(value, value, _CMP_UNORD_Q)));
    }
#endif
    for (; i < count; ++i) {
        ushort4 bits;
        std::memcpy(&bits, from + static_cast<std::size_t>(i) * sizeof bits, sizeof bits);
        to[i] = detail::lanes(float4_from_half4(bits));
    }
}

// `count` sums from `from` into texels at `to` (half or float), as DirectTexels::write stores
// each.
__device__ inline void store_run(unsigned char* to, bool half, long count,
                                 const detail::lanes4* from) {
    if (!half) {
        std::memcpy(to, from, static_cast<std::size_t>(count) * sizeof(detail::lanes4));
        return;
    }
    long i = 0;
#if defined(__F16C__) && defined(__AVX2__)
    // Two texels a conversion; a pair with a value past the half range (rare) takes the
    // one-texel conversion, which saturates finite values and makes NaN the canonical one.
    const __m256i magnitude = _mm256_set1_epi32(0x7fffffff);
    const __m256i last_within_range = _mm256_set1_epi32(0x477fefff);
    for (; i + 2 <= count; i += 2) {
        const __m256 value = _mm256_loadu_ps(reinterpret_cast<const float*>(from + i));
        const __m256i past = _mm256_cmpgt_epi32(
            _mm256_and_si256(_mm256_castps_si256(value), magnitude), last_within_range);
        unsigned char* at = to + static_cast<std::size_t>(i) * sizeof(ushort4);
        if (!_mm256_testz_si256(past, past)) {
            for (long k = i; k < i + 2; ++k) {
                const ushort4 bits = half4_from_float4(detail::from_lanes(from[k]));
                std::memcpy(to + static_cast<std::size_t>(k) * sizeof bits, &bits, sizeof bits);
            }
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                         _mm256_cvtps_ph(value, _MM_FROUND_TO_NEAREST_INT));
    }
#endif
    for (; i < count; ++i) {
        const ushort4 bits = half4_from_float4(detail::from_lanes(from[i]));
        std::memcpy(to + static_cast<std::size_t>(i) * sizeof bits, &bits, sizeof bits);
    }
}

// The eight sums into the texels from `at` (half or float), as DirectTexels::write stores each:
// straight from the registers, not through memory and store_run.
__device__ __forceinline__ void store8(unsigned char* at, bool half, const Sums8& sums) {
    if (!half) {
        std::memcpy(at, &sums.pixels01, sizeof sums.pixels01);
        std::memcpy(at + sizeof(lanes8), &sums.pixels23, sizeof sums.pixels23);
        std::memcpy(at + 2 * sizeof(lanes8), &sums.pixels45, sizeof sums.pixels45);
        std::memcpy(at + 3 * sizeof(lanes8), &sums.pixels67, sizeof sums.pixels67);
        return;
    }
#if defined(__F16C__) && defined(__AVX2__)
    // A value past the half range (rare) sends the eight through store_run, which gives it the
    // one-texel conversion; within the range the two conversions agree.
    const __m256i magnitude = _mm256_set1_epi32(0x7fffffff);
    const __m256i last_within_range = _mm256_set1_epi32(0x477fefff);
    const auto past = [&](const lanes8& value) {
        return _mm256_cmpgt_epi32(_mm256_and_si256(reinterpret_cast<__m256i>(value), magnitude),
                                  last_within_range);
    };
    const __m256i any_past =
        _mm256_or_si256(_mm256_or_si256(past(sums.pixels01), past(sums.pixels23)),
                        _mm256_or_si256(past(sums.pixels45), past(sums.pixels67)));
    if (_mm256_testz_si256(any_past, any_past)) {
        const auto store_pair = [&](int q, const lanes8& value) {
            _mm_storeu_si128(
                reinterpret_cast<__m128i*>(at + static_cast<std::size_t>(q) * 2 * sizeof(ushort4)),
                _mm256_cvtps_ph(reinterpret_cast<__m256>(value), _MM_FROUND_TO_NEAREST_INT));
        };
        store_pair(0, sums.pixels01);
        store_pair(1, sums.pixels23);
        store_pair(2, sums.pixels45);
        store_pair(3, sums.pixels67);
        return;
    }
#endif
    detail::lanes4 texels[8];
    std::memcpy(texels, &sums, sizeof texels);
    store_run(at, true, 8, texels);
}

// The block the runner takes after this one in its order (gpu::device::tiled_block's: bands of
// four block rows, four columns at a time), into `next`; false after the layer's last.
__device__ inline bool runner_next_block(uint2& next) {
    constexpr unsigned long long tile = 4;
    const unsigned long long columns_of_blocks = gridDim.x;
    const unsigned long long rows_of_blocks = gridDim.y;
    const unsigned long long band = blockIdx.y / tile;
    const unsigned long long band_rows = min(tile, rows_of_blocks - band * tile);
    const unsigned long long column = blockIdx.x / tile;
    const unsigned long long tile_columns = min(tile, columns_of_blocks - column * tile);
    const unsigned long long index = band * columns_of_blocks * tile + column * tile * band_rows +
                                     (blockIdx.y - band * tile) * tile_columns +
                                     (blockIdx.x - column * tile);
    if (index + 1 >= columns_of_blocks * rows_of_blocks) {
        return false;
    }
    next = gpu::device::tiled_block(index + 1, columns_of_blocks, rows_of_blocks);
    return true;
}

// The cpu runs the threads of a block one after another on one worker, so the block's first
// thread blurs the whole block, as the threads of a GPU block would share a tile: it decodes the
// block's window of the source once into floats, with the reach of the taps on both sides
// (mirrored at the ends), and sums eight pixels at a time from it. The horizontal pass takes a
// row at a time, its window that row's run; the vertical one the whole block, its window the
// block's columns row by row, and sums eight neighbouring columns at a time. Either way the
// window's texels and the rows stored are runs in memory order. False, with nothing written,
// when it cannot: the texture is not whole in view, taps reach too far, or no scratch memory.
template <bool Horizontal>
__device__ bool blur_block(const texture2d<float4>& source, const texture2d<float4>& destination,
                           const float* weights, const float* offsets, int count) {
    constexpr int largest_reach = 1024;
    constexpr long group = 8;
    const DirectTexels texels(source);
    const DirectTexels stored(destination);
    if (texels.texels == nullptr || stored.texels == nullptr) {
        return false;
    }
    const long width = static_cast<long>(source.width);
    const long height = static_cast<long>(source.height);
    // The texels the pairs interpolate between.
    int reach = 0;
    for (int j = 0; j < count; ++j) {
        const float o = fabsf(offsets[j]);
        if (!(o < static_cast<float>(largest_reach))) {
            return false;
        }
        reach = max(reach, static_cast<int>(o) + 1);
    }
    const long along = Horizontal ? blockDim.x : blockDim.y;
    const long lines = Horizontal ? blockDim.y : blockDim.x;
    const long taps = 2L * reach + 1;
    const long length = Horizontal ? width : height;
    const long first_along = static_cast<long>(Horizontal ? blockIdx.x : blockIdx.y) * along;
    const long first_line = static_cast<long>(Horizontal ? blockIdx.y : blockIdx.x) * lines;
    const long line_count = max(0L, min(lines, (Horizontal ? height : width) - first_line));
    const long along_count = max(0L, min(along, length - first_along));
    if (line_count == 0 || along_count == 0) {
        return true;
    }
    // The window: for the horizontal pass one row, its sums rounded up to whole groups; for the
    // vertical one every row the block's pixels reach, `stride` places each (its columns
    // rounded up to whole groups, the last one repeated). Texels past the block's last pixel
    // only pad.
    const long stride = Horizontal ? 1 : (line_count + group - 1) / group * group;
    const long span = (Horizontal ? (along_count + group - 1) / group * group : along_count) + taps;
    const long places = span * stride;
    const std::size_t window_bytes = static_cast<std::size_t>(places) * sizeof(detail::lanes4);
    // A last group of fewer than eight pixels goes through memory.
    const std::size_t sums_bytes = sizeof(Sums8);
    // The horizontal pass keeps three rows' windows and two rows' steps in flight (see below).
    constexpr std::size_t windows = Horizontal ? 3 : 1;
    constexpr std::size_t step_rows = Horizontal ? 2 : 1;
    const std::size_t steps_bytes = step_rows * window_bytes;
    auto* scratch = static_cast<unsigned char*>(
        cudacpu_thread_scratch(windows * window_bytes + steps_bytes + sums_bytes +
                               static_cast<std::size_t>(count) * sizeof(PairReads)));
    if (scratch == nullptr) {
        return false;
    }
    auto* window = reinterpret_cast<detail::lanes4*>(scratch);
    auto* steps = reinterpret_cast<detail::lanes4*>(scratch + windows * window_bytes);
    auto* sums = reinterpret_cast<detail::lanes4*>(scratch + windows * window_bytes + steps_bytes);
    auto* pairs =
        reinterpret_cast<PairReads*>(scratch + windows * window_bytes + steps_bytes + sums_bytes);
    for (int j = 0; j < count; ++j) {
        pairs[j] = pair_reads(offsets[j], weights[j], stride);
    }

    const std::size_t texel_bytes = texels.half ? sizeof(ushort4) : sizeof(float4);
    const std::size_t stored_bytes = stored.half ? sizeof(ushort4) : sizeof(float4);
    // Stores the eight pixels' sums from `to` on, of which the first `pixels` are the block's.
    const auto store_group = [&](unsigned char* to, const Sums8& group_sums, long pixels) {
        if (pixels >= group) {
            store8(to, stored.half, group_sums);
            return;
        }
        std::memcpy(sums, &group_sums, sizeof group_sums);
        store_run(to, stored.half, pixels, sums);
    };
    const long last_place = along_count + taps - 1;
    const auto index_at = [&](long k) {
        return mirror_index(static_cast<int>(first_along - reach + min(k, last_place)),
                            static_cast<int>(length));
    };
    if constexpr (Horizontal) {
        // The places whose texels lie in the row as they are, neither mirrored nor padding.
        const long inside_first = max(0L, reach - first_along);
        const long inside_end =
            max(inside_first, min(last_place + 1, length - first_along + reach));
        // The runner asks ahead for the block's own texels only, not for the reach beyond them:
        // every row's window asked for at once.
        prefetch_rows(
            texels.texels + static_cast<std::size_t>(first_line) * texels.row_bytes +
                static_cast<std::size_t>(first_along - reach + inside_first) * texel_bytes,
            texels.row_bytes, line_count,
            static_cast<std::size_t>(inside_end - inside_first) * texel_bytes);
        // The runner asks for the next block's own texels just before it; its reach on both
        // sides is asked for here, a block ahead.
        uint2 next{};
        if (runner_next_block(next)) {
            const long next_first_line = static_cast<long>(next.y) * lines;
            const long next_lines = min(lines, height - next_first_line);
            const long next_first = static_cast<long>(next.x) * along;
            const auto prefetch_reach = [&](long first, long end) {
                first = max(0L, first);
                end = min(length, end);
                if (first < end && next_lines > 0) {
                    prefetch_rows(texels.texels +
                                      static_cast<std::size_t>(next_first_line) * texels.row_bytes +
                                      static_cast<std::size_t>(first) * texel_bytes,
                                  texels.row_bytes, next_lines,
                                  static_cast<std::size_t>(end - first) * texel_bytes);
                }
            };
            prefetch_reach(next_first - reach, next_first);
            prefetch_reach(next_first + along, next_first + along + reach);
        }
        const auto decode_line = [&](long line) {
            const int y = static_cast<int>(first_line + line);
            const unsigned char* row =
                texels.texels + static_cast<std::size_t>(y) * texels.row_bytes;
            detail::lanes4* into = window + line % 3 * span;
            for (long k = 0; k < inside_first; ++k) {
                into[k] = texels.read_lanes(index_at(k), y);
            }
            decode_run(
                row + static_cast<std::size_t>(first_along - reach + inside_first) * texel_bytes,
                texels.half, inside_end - inside_first, into + inside_first);
            for (long k = inside_end; k < span; ++k) {
                into[k] = texels.read_lanes(index_at(k), y);
            }
        };
        const auto line_steps = [&](long line) {
            window_steps(window + line % 3 * span, 1, span - 1, steps + line % 2 * span);
        };
        // A row's steps are found a row after its decoding and summed a row after that: loads
        // that straddle two stores made just before would wait for both to reach the cache.
        decode_line(0);
        if (line_count > 1) {
            decode_line(1);
        }
        line_steps(0);
        for (long line = 0; line < line_count; ++line) {
            if (line + 2 < line_count) {
                decode_line(line + 2);
            }
            if (line + 1 < line_count) {
                line_steps(line + 1);
            }
            const detail::lanes4* row_window = window + line % 3 * span + reach;
            const detail::lanes4* row_steps = steps + line % 2 * span + reach;
            unsigned char* row = stored.texels +
                                 static_cast<std::size_t>(first_line + line) * stored.row_bytes +
                                 static_cast<std::size_t>(first_along) * stored_bytes;
            for (long a = 0; a < along_count; a += group) {
                store_group(row + static_cast<std::size_t>(a) * stored_bytes,
                            pairs8(row_window + a, row_steps + a, pairs, count), along_count - a);
            }
        }
    } else {
        // Rows lie far apart: the window's first rows asked for at once, then each later one
        // well ahead of its decoding.
        constexpr long ahead = 32;
        const std::size_t run_bytes = static_cast<std::size_t>(line_count) * texel_bytes;
        const auto row_at = [&](long k) {
            return texels.texels + static_cast<std::size_t>(index_at(k)) * texels.row_bytes +
                   static_cast<std::size_t>(first_line) * texel_bytes;
        };
        for (long k = 0; k < min(span, ahead); ++k) {
            prefetch_rows(row_at(k), 0, 1, run_bytes);
        }
        // The runner takes the blocks of a row of blocks a few at a time, left to right: the
        // next block's window is these rows' next columns, asked for while this one decodes.
        const bool next_block = first_line + 2 * lines <= width;
        for (long k = 0; k < span; ++k) {
            prefetch_rows(row_at(k + ahead), 0, 1, run_bytes);
            if (next_block) {
                prefetch_rows(row_at(k) + run_bytes, 0, 1, run_bytes);
            }
            detail::lanes4* place = window + k * stride;
            decode_run(row_at(k), texels.half, line_count, place);
            for (long c = line_count; c < stride; ++c) {
                place[c] = place[line_count - 1];
            }
            // The row before's steps while both rows are at hand.
            if (k > 0) {
                window_steps(place - stride, stride, stride, steps + (k - 1) * stride);
            }
        }
        for (long a = 0; a < along_count; ++a) {
            const long at = (a + reach) * stride;
            unsigned char* row = stored.texels +
                                 static_cast<std::size_t>(first_along + a) * stored.row_bytes +
                                 static_cast<std::size_t>(first_line) * stored_bytes;
            for (long c = 0; c < line_count; c += group) {
                store_group(row + static_cast<std::size_t>(c) * stored_bytes,
                            pairs8(window + at + c, steps + at + c, pairs, count), line_count - c);
            }
        }
    }
    return true;
}

}  // namespace block_blur
#endif

// One pass of the separable blur over the thread's whole block, on the cpu while the block paths
// are on and it can (see block_blur::blur_block): true when it did, and the runner then skips the
// block's other threads. Always false under nvcc.
__device__ __forceinline__ bool blurred_block(const texture2d<float4>& source,
                                              const texture2d<float4>& destination,
                                              const float* weights, const float* offsets, int count,
                                              bool horizontal) {
#if defined(__CUDACC__)
    (void)source, (void)destination, (void)weights, (void)offsets, (void)count, (void)horizontal;
    return false;
#else
    // A pass writing its own source would read texels it has already overwritten.
    const bool first_thread = threadIdx.x == 0 && threadIdx.y == 0 && threadIdx.z == 0;
    if (!gpu::device::block_paths || !first_thread || blockDim.z != 1 ||
        source.surface == destination.surface || !same_extent(source, destination)) {
        return false;
    }
    const bool done =
        horizontal ? block_blur::blur_block<true>(source, destination, weights, offsets, count)
                   : block_blur::blur_block<false>(source, destination, weights, offsets, count);
    gpu::device::block_done = done;
    return done;
#endif
}

}  // namespace talvoren::device
