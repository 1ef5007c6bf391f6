#include "talvoren/gpu/device_prelude.h"

// The cpu's block-at-once pass of the separable blur.
#pragma once

#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace block_blur {

// A tap pair's two interpolated reads, as the per-pixel pass finds them: the first texel of
// each read relative to the pixel's own, and the weight of the texel after it.
struct PairReads {
    long ahead;
    float ahead_weight;
    long behind;
    float behind_weight;
    float weight;
};

__device__ inline PairReads pair_reads(float offset, float weight) {
    const float ahead = floorf(offset);
    const float behind = floorf(-offset);
    return {static_cast<long>(ahead), offset - ahead, static_cast<long>(behind), -offset - behind,
            weight};
}

// The sums of eight pixels from `at` (the window at the first pixel's own texel), two pixels to a
// vector register in four independent sums held in registers. Each lane does the per-pixel
// pass's arithmetic in its order: both reads interpolated, added, weighed and summed pair by
// pair, so that infinities and NaN come out where they do there. (Where two NaN meet, which one
// an addition keeps is the compiler's choice of operand order, on either path.)
__device__ __forceinline__ void pairs8(const detail::lanes4* at, const PairReads* pairs, int count,
                                       detail::lanes4* out) {
    typedef float lanes8 __attribute__((vector_size(32)));
    lanes8 sums[4] = {};
    for (int j = 0; j < count; ++j) {
        const PairReads& pair = pairs[j];
        const detail::lanes4* ahead = at + pair.ahead;
        const detail::lanes4* behind = at + pair.behind;
        for (int q = 0; q < 4; ++q) {
            lanes8 a0, a1, b0, b1;  // texels of pixels 2q and 2q + 1
            std::memcpy(&a0, ahead + 2 * q, sizeof a0);
            std::memcpy(&a1, ahead + 2 * q + 1, sizeof a1);
            std::memcpy(&b0, behind + 2 * q, sizeof b0);
            std::memcpy(&b1, behind + 2 * q + 1, sizeof b1);
            const lanes8 a = a0 + (a1 - a0) * pair.ahead_weight;
            const lanes8 b = b0 + (b1 - b0) * pair.behind_weight;
            sums[q] += (a + b) * pair.weight;
        }
    }
    std::memcpy(out, sums, sizeof sums);
}

// The cpu runs the threads of a block one after another on one worker, so the block's first
// thread blurs the whole block, as the threads of a GPU block would share a tile: it decodes the
// block's window of the source once into floats (each of its rows, or columns, with the reach of
// the taps on both sides, mirrored at the ends) and sums eight pixels at a time from it. False,
// with nothing written, when it cannot: the texture is not whole in view, taps reach too far,
// or no scratch memory.
template <bool Horizontal>
__device__ bool blur_block(const texture2d<float4>& source, const texture2d<float4>& destination,
                           const float* weights, const float* offsets, int count) {
    constexpr int largest_reach = 1024;
    constexpr long group = 8;
    const DirectTexels texels(source);
    if (texels.texels == nullptr) {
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
    // Rounded up to whole groups, and one texel more for the pair read of the last pixel.
    const long sums_per_line = (along + group - 1) / group * group;
    const long span = sums_per_line + taps;
    const std::size_t window_bytes =
        static_cast<std::size_t>(span * lines) * sizeof(detail::lanes4);
    const std::size_t sums_bytes = static_cast<std::size_t>(sums_per_line) * sizeof(detail::lanes4);
    auto* scratch = static_cast<unsigned char*>(cudacpu_thread_scratch(
        window_bytes + sums_bytes + static_cast<std::size_t>(count) * sizeof(PairReads)));
    if (scratch == nullptr) {
        return false;
    }
    auto* window = reinterpret_cast<detail::lanes4*>(scratch);
    auto* sums = reinterpret_cast<detail::lanes4*>(scratch + window_bytes);
    auto* pairs = reinterpret_cast<PairReads*>(scratch + window_bytes + sums_bytes);
    for (int j = 0; j < count; ++j) {
        pairs[j] = pair_reads(offsets[j], weights[j]);
    }

    const long length = Horizontal ? width : height;
    const long first_along = static_cast<long>(Horizontal ? blockIdx.x : blockIdx.y) * along;
    const long first_line = static_cast<long>(Horizontal ? blockIdx.y : blockIdx.x) * lines;
    const long line_count = max(0L, min(lines, (Horizontal ? height : width) - first_line));
    const long along_count = max(0L, min(along, length - first_along));
    // Rows are walked in memory order: along a row for the horizontal pass, row by row across
    // the block's columns for the vertical one. Texels past the block's last pixel only pad.
    const auto index_at = [&](long k) {
        return mirror_index(static_cast<int>(first_along - reach + min(k, along_count + taps - 1)),
                            static_cast<int>(length));
    };
    if constexpr (!Horizontal) {
        // Rows lie far apart: the window's first rows asked for at once, then each later one
        // well ahead of its decoding.
        const long texel_bytes = source.half ? sizeof(ushort4) : sizeof(float4);
        for (long k = 0; k < min(span, 16L); ++k) {
            prefetch_rows(texels.texels + static_cast<std::size_t>(index_at(k)) * texels.row_bytes +
                              static_cast<std::size_t>(first_line * texel_bytes),
                          0, 1, static_cast<std::size_t>(line_count * texel_bytes));
        }
    }
    for (long k = 0; k < span; ++k) {
        const long i = index_at(k);
        if constexpr (!Horizontal) {
            constexpr long ahead = 16;
            const long texel_bytes = source.half ? sizeof(ushort4) : sizeof(float4);
            const unsigned char* next =
                texels.texels + static_cast<std::size_t>(index_at(k + ahead)) * texels.row_bytes +
                static_cast<std::size_t>(first_line * texel_bytes);
            for (long b = 0; b < line_count * texel_bytes; b += 64) {
                __builtin_prefetch(next + b);
            }
        }
        for (long line = 0; line < line_count; ++line) {
            const long x = Horizontal ? i : first_line + line;
            const long y = Horizontal ? first_line + line : i;
            window[static_cast<std::size_t>(line * span + k)] =
                detail::lanes(texels.read(static_cast<int>(x), static_cast<int>(y)));
        }
    }
    const BlockStore store(destination);
    for (long line = 0; line < line_count; ++line) {
        const detail::lanes4* run = window + line * span + reach;
        for (long a = 0; a < along_count; a += group) {
            pairs8(run + a, pairs, count, sums + a);
        }
        for (long a = 0; a < along_count; ++a) {
            const long x = Horizontal ? first_along + a : first_line + line;
            const long y = Horizontal ? first_line + line : first_along + a;
            store(detail::from_lanes(sums[a]), static_cast<int>(x), static_cast<int>(y));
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
