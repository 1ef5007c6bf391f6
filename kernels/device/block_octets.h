#include "talvoren/gpu/device_prelude.h"

// quad_block_rows for a pass whose arithmetic is one long chain of dependent steps per pixel
// (series exp2 and log2, divisions): eight pixels of a row at once, two quads side by side in
// vectors of eight lanes, so that two chains run in the processor at once where one quad's
// would leave it waiting. Each lane goes through the float's operations: the same bits. Where
// eight floats do not fit in one register, quad_block_rows itself.
#pragma once

#include "kernels/device/block_layers.h"
#include "kernels/device/series_exp2.h"

namespace talvoren::device {

#if !defined(__CUDACC__) && defined(__AVX__)
namespace detail {

__device__ __forceinline__ lanes8 joined(const lanes4& low, const lanes4& high) {
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

__device__ __forceinline__ Channels<lanes8> joined(const Channels<lanes4>& low,
                                                   const Channels<lanes4>& high) {
    return {joined(low.x, high.x), joined(low.y, high.y), joined(low.z, high.z),
            joined(low.w, high.w)};
}

// The first (0) or second (1) quad of eight lanes.
template <int Half>
__device__ __forceinline__ Channels<lanes4> quad_of(const Channels<lanes8>& c) {
    const auto half = [](const lanes8& v) TALVOREN_INLINE_BODY {
        return lanes4(
            __builtin_shufflevector(v, v, 4 * Half, 4 * Half + 1, 4 * Half + 2, 4 * Half + 3));
    };
    return {half(c.x), half(c.y), half(c.z), half(c.w)};
}

}  // namespace detail
#endif

// As quad_block_rows, with pixel also written for Channels<detail::lanes8>: eight pixels at once
// where a run holds them, four at its end.
template <typename Pixel, bool... Filtered>
__device__ inline bool octet_block_rows(const texture2d<float4>& destination, const Pixel& pixel,
                                        const Layer<Filtered>&... layers) {
#if defined(__CUDACC__)
    (void)destination, (void)pixel, ((void)layers, ...);
    return false;
#elif !defined(__AVX__)
    return quad_block_rows(destination, pixel, layers...);
#else
    return detail::layered_runs(
        destination,
        [&](unsigned char* row, int first, int length, bool half,
            const auto&... runs) TALVOREN_INLINE_BODY {
            int i = 0;
            for (; i + 4 < length; i += 8) {
                const Channels<detail::lanes8> value =
                    pixel(detail::joined(runs[i / 4], runs[i / 4 + 1])...);
                const std::size_t at = static_cast<std::size_t>(first + i);
                detail::store4(row, at, detail::quad_of<0>(value), 4, half);
                // A count known to be 4 stores four vectors, where a count known only at
                // run time becomes a string copy.
                if (length - i >= 8) {
                    detail::store4(row, at + 4, detail::quad_of<1>(value), 4, half);
                } else {
                    detail::store4(row, at + 4, detail::quad_of<1>(value), length - i - 4, half);
                }
            }
            if (i < length) {
                detail::store4(row, static_cast<std::size_t>(first + i), pixel(runs[i / 4]...),
                               length - i, half);
            }
        },
        layers...);
#endif
}

}  // namespace talvoren::device
