#include "talvoren/gpu/device_prelude.h"

// The cpu's block-at-once passes of the morphology: the window of the block's texels decoded
// once, then each pixel's window taken from it in the per-pixel code's order.
#pragma once

#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace block_morph {

// The block's lines (its rows for the pass across, its columns for the pass down) with `reach`
// texels on both sides, mirrored at the ends, decoded into `window`, a line after another of
// `span` texels. Rows are walked in memory order.
template <bool Horizontal>
__device__ inline void read_window(const DirectTexels& texels, long length, long first_along,
                                   long first_line, long along_count, long line_count, long reach,
                                   long span, detail::lanes4* window) {
    const long count = along_count + 2 * reach;
    const auto along = [&](long k) TALVOREN_INLINE_BODY {
        return mirror_index(static_cast<int>(first_along - reach + k), static_cast<int>(length));
    };
    if constexpr (Horizontal) {
        for (long line = 0; line < line_count; ++line) {
            const int y = static_cast<int>(first_line + line);
            for (long k = 0; k < count; ++k) {
                window[line * span + k] = detail::lanes(texels.read(along(k), y));
            }
        }
    } else {
        for (long k = 0; k < count; ++k) {
            const int y = along(k);
            for (long line = 0; line < line_count; ++line) {
                window[line * span + k] =
                    detail::lanes(texels.read(static_cast<int>(first_line + line), y));
            }
        }
    }
}

// a > b, or b NaN: a; else b, in each lane (max of pixel.h's float max).
__device__ __forceinline__ detail::lanes4 max4(detail::lanes4 a, detail::lanes4 b) {
    return (a > b) | (b != b) ? a : b;
}

__device__ __forceinline__ detail::lanes4 min4(detail::lanes4 a, detail::lanes4 b) {
    return (a < b) | (b != b) ? a : b;
}

template <bool Max>
__device__ __forceinline__ detail::lanes4 extreme4(detail::lanes4 a, detail::lanes4 b) {
    if constexpr (Max) {
        return max4(a, b);
    } else {
        return min4(a, b);
    }
}

}  // namespace block_morph
#endif

// On the cpu, while the block paths are on, the block's first thread runs a dilation (Max) or
// erosion pass of `size` texels each side along one axis over the whole block and ends it: true
// then. False under nvcc and wherever the per-pixel code must run: the extents differ, a pass
// writes its own source, a surface is not seen whole, the window is too wide or no scratch.
template <bool Max>
__device__ inline bool morphed_block(const texture2d<float4>& source,
                                     const texture2d<float4>& destination, int size,
                                     int2 direction) {
#if defined(__CUDACC__)
    (void)source, (void)destination, (void)size, (void)direction;
    return false;
#else
    constexpr int largest_size = 1024;
    const bool first_thread = threadIdx.x == 0 && threadIdx.y == 0 && threadIdx.z == 0;
    const bool horizontal = direction.x == 1 && direction.y == 0;
    const bool vertical = direction.x == 0 && direction.y == 1;
    if (!gpu::device::block_paths || !first_thread || blockDim.z != 1 ||
        !(horizontal || vertical) || size > largest_size || source.surface == destination.surface ||
        !same_extent(source, destination)) {
        return false;
    }
    const DirectTexels texels(source);
    const BlockStore store(destination);
    if (texels.texels == nullptr) {
        return false;
    }
    // A window of no texels each side is the texel itself, as the per-pixel loop takes it.
    const long reach = max(size, 0);
    const long along = horizontal ? blockDim.x : blockDim.y;
    const long lines = horizontal ? blockDim.y : blockDim.x;
    const long span = along + 2 * reach;
    auto* window = static_cast<detail::lanes4*>(
        cudacpu_thread_scratch(static_cast<std::size_t>(span * lines) * sizeof(detail::lanes4)));
    if (window == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    const long width = static_cast<long>(source.width);
    const long height = static_cast<long>(source.height);
    const long first_along = static_cast<long>(horizontal ? blockIdx.x : blockIdx.y) * along;
    const long first_line = static_cast<long>(horizontal ? blockIdx.y : blockIdx.x) * lines;
    const long length = horizontal ? width : height;
    const long line_count = max(0L, min(lines, (horizontal ? height : width) - first_line));
    const long along_count = max(0L, min(along, length - first_along));
    if (line_count == 0 || along_count == 0) {
        return true;
    }
    // The source rows the window reaches inside the texture, and the destination's.
    const std::size_t texel = source.half ? sizeof(ushort4) : sizeof(float4);
    const long x0 = horizontal ? first_along : first_line;
    const long y0 = horizontal ? first_line : first_along;
    const long columns = horizontal ? along_count : line_count;
    const long rows = horizontal ? line_count : along_count;
    const long first_x = horizontal ? max(0L, x0 - reach) : x0;
    const long end_x = horizontal ? min(width, x0 + columns + reach) : x0 + columns;
    const long first_y = horizontal ? y0 : max(0L, y0 - reach);
    const long end_y = horizontal ? y0 + rows : min(height, y0 + rows + reach);
    prefetch_rows(texels.texels + first_y * texels.row_bytes + first_x * texel, texels.row_bytes,
                  end_y - first_y, static_cast<std::size_t>(end_x - first_x) * texel);
    const DirectTexels out(destination);
    if (out.texels != nullptr) {
        const std::size_t out_texel = destination.half ? sizeof(ushort4) : sizeof(float4);
        prefetch_rows<true>(out.texels + y0 * out.row_bytes + x0 * out_texel, out.row_bytes, rows,
                            static_cast<std::size_t>(columns) * out_texel);
    }
    if (horizontal) {
        block_morph::read_window<true>(texels, length, first_along, first_line, along_count,
                                       line_count, reach, span, window);
    } else {
        block_morph::read_window<false>(texels, length, first_along, first_line, along_count,
                                        line_count, reach, span, window);
    }
    for (long line = 0; line < line_count; ++line) {
        const detail::lanes4* run = window + line * span + reach;
        const auto store_at = [&](const detail::lanes4& result, long a) TALVOREN_INLINE_BODY {
            const long x = horizontal ? first_along + a : first_line + line;
            const long y = horizontal ? first_line + line : first_along + a;
            store(detail::from_lanes(result), static_cast<int>(x), static_cast<int>(y));
        };
        // Four texels' windows side by side, each in the per-pixel order: their chains of
        // comparisons do not wait on each other.
        long a = 0;
        for (; a + 4 <= along_count; a += 4) {
            detail::lanes4 result[4] = {run[a], run[a + 1], run[a + 2], run[a + 3]};
            for (long i = 1; i <= reach; ++i) {
                for (long k = 0; k < 4; ++k) {
                    result[k] = block_morph::extreme4<Max>(result[k], run[a + k + i]);
                    result[k] = block_morph::extreme4<Max>(result[k], run[a + k - i]);
                }
            }
            for (long k = 0; k < 4; ++k) {
                store_at(result[k], a + k);
            }
        }
        for (; a < along_count; ++a) {
            detail::lanes4 result = run[a];
            for (long i = 1; i <= reach; ++i) {
                result = block_morph::extreme4<Max>(result, run[a + i]);
                result = block_morph::extreme4<Max>(result, run[a - i]);
            }
            store_at(result, a);
        }
    }
    return true;
#endif
}

}  // namespace talvoren::device
