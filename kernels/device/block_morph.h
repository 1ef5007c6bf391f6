#include "talvoren/gpu/device_prelude.h"

// The cpu's block-at-once passes of the morphology: the window of the block's texels decoded
// once, then each pixel's window taken from it in the per-pixel code's order.
#pragma once

#include <type_traits>

#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace block_morph {

// `count` texels of row y from column x on (all inside the texture) into out, one every
// `stride` lanes, and `count` results from `in` (one a lane) into row y from x on. Half(Half)
// picks the texel form once for a whole run.
template <bool Half>
__device__ __forceinline__ void read_run(const DirectTexels& texels, long x, long y, long count,
                                         detail::lanes4* out, long stride) {
    const unsigned char* at = texels.texels + static_cast<std::size_t>(y) * texels.row_bytes;
    for (long i = 0; i < count; ++i) {
        if constexpr (Half) {
            ushort4 bits;
            std::memcpy(&bits, at + static_cast<std::size_t>(x + i) * sizeof bits, sizeof bits);
            out[i * stride] = detail::lanes(float4_from_half4(bits));
        } else {
            std::memcpy(&out[i * stride], at + static_cast<std::size_t>(x + i) * sizeof(float4),
                        sizeof(float4));
        }
    }
}

template <bool Half>
__device__ __forceinline__ void write_texel(const DirectTexels& texels, long x, long y,
                                            const detail::lanes4& value) {
    unsigned char* at = texels.texels + static_cast<std::size_t>(y) * texels.row_bytes;
    if constexpr (Half) {
        const ushort4 bits = half4_from_float4(detail::from_lanes(value));
        std::memcpy(at + static_cast<std::size_t>(x) * sizeof bits, &bits, sizeof bits);
    } else {
        std::memcpy(at + static_cast<std::size_t>(x) * sizeof(float4), &value, sizeof value);
    }
}

// The window of the pass across, a block row after another of `span` texels (the row's block
// columns with `reach` texels on both sides, mirrored at the ends); of the pass down, as the
// texture lays it out: a row of the block's `line_count` columns after another, the block's
// rows with `reach` rows above and below, mirrored at the ends.
template <bool Horizontal, bool Half>
__device__ inline void read_window(const DirectTexels& texels, long length, long first_along,
                                   long first_line, long along_count, long line_count, long reach,
                                   long span, detail::lanes4* window) {
    const long count = along_count + 2 * reach;
    const auto along = [&](long k) TALVOREN_INLINE_BODY {
        return static_cast<long>(
            mirror_index(static_cast<int>(first_along - reach + k), static_cast<int>(length)));
    };
    if constexpr (Horizontal) {
        // Only the texels past the row's ends are mirrored one by one.
        const long inside_first = min(count, max(0L, reach - first_along));
        const long inside_end = max(inside_first, min(count, length - first_along + reach));
        for (long line = 0; line < line_count; ++line) {
            const long y = first_line + line;
            detail::lanes4* out = window + line * span;
            for (long k = 0; k < inside_first; ++k) {
                read_run<Half>(texels, along(k), y, 1, out + k, 1);
            }
            read_run<Half>(texels, first_along - reach + inside_first, y, inside_end - inside_first,
                           out + inside_first, 1);
            for (long k = inside_end; k < count; ++k) {
                read_run<Half>(texels, along(k), y, 1, out + k, 1);
            }
        }
    } else {
        for (long k = 0; k < count; ++k) {
            read_run<Half>(texels, first_line, along(k), line_count, window + k * line_count, 1);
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
    if (texels.texels == nullptr) {
        return false;
    }
    const DirectTexels out(destination);
    if (out.texels == nullptr) {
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
    const std::size_t out_texel = destination.half ? sizeof(ushort4) : sizeof(float4);
    prefetch_rows<true>(out.texels + y0 * out.row_bytes + x0 * out_texel, out.row_bytes, rows,
                        static_cast<std::size_t>(columns) * out_texel);
    const auto read = [&](auto half) TALVOREN_INLINE_BODY {
        if (horizontal) {
            block_morph::read_window<true, decltype(half)::value>(texels, length, first_along,
                                                                  first_line, along_count,
                                                                  line_count, reach, span, window);
        } else {
            block_morph::read_window<false, decltype(half)::value>(texels, length, first_along,
                                                                   first_line, along_count,
                                                                   line_count, reach, span, window);
        }
    };
    if (texels.half) {
        read(std::true_type{});
    } else {
        read(std::false_type{});
    }
    // Each result's window in the per-pixel order, from the texel itself outwards; four results
    // side by side, whose chains of comparisons do not wait on each other. Across, a result's
    // neighbours lie next to it in the window; down, a window row apart.
    const long step = horizontal ? 1 : line_count;
    const auto results = [&](auto half) TALVOREN_INLINE_BODY {
        constexpr bool Half = decltype(half)::value;
        const auto store_at = [&](const detail::lanes4& result, long line, long a)
                                  TALVOREN_INLINE_BODY {
                                      block_morph::write_texel<Half>(
                                          out, horizontal ? first_along + a : first_line + line,
                                          horizontal ? first_line + line : first_along + a, result);
                                  };
        // Across, a result runs along its window row; down, along a window row of the block's
        // columns, the result's row `reach` rows below the row it starts from.
        for (long o = 0; o < (horizontal ? line_count : along_count); ++o) {
            const detail::lanes4* run =
                horizontal ? window + o * span + reach : window + (o + reach) * line_count;
            const long n = horizontal ? along_count : line_count;
            long a = 0;
            for (; a + 4 <= n; a += 4) {
                detail::lanes4 result[4] = {run[a], run[a + 1], run[a + 2], run[a + 3]};
                for (long i = 1; i <= reach; ++i) {
                    for (long k = 0; k < 4; ++k) {
                        result[k] = block_morph::extreme4<Max>(result[k], run[a + k + i * step]);
                        result[k] = block_morph::extreme4<Max>(result[k], run[a + k - i * step]);
                    }
                }
                for (long k = 0; k < 4; ++k) {
                    store_at(result[k], horizontal ? o : a + k, horizontal ? a + k : o);
                }
            }
            for (; a < n; ++a) {
                detail::lanes4 result = run[a];
                for (long i = 1; i <= reach; ++i) {
                    result = block_morph::extreme4<Max>(result, run[a + i * step]);
                    result = block_morph::extreme4<Max>(result, run[a - i * step]);
                }
                store_at(result, horizontal ? o : a, horizontal ? a : o);
            }
        }
    };
    if (out.half) {
        results(std::true_type{});
    } else {
        results(std::false_type{});
    }
    return true;
#endif
}

}  // namespace talvoren::device
