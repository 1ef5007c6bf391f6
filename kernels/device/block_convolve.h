#include "talvoren/gpu/device_prelude.h"

// The cpu's block-at-once pass of the one-channel convolution (buffers of floats, row after
// row): the sums of the per-pixel code, term for term in the same order, eight pixels at a time.
#pragma once

#include "kernels/device/block_prefetch.h"
#include "kernels/device/next_block.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace block_convolve {

typedef float lanes8 __attribute__((vector_size(32)));

// The widest block the block paths take: eight groups of eight columns.
constexpr long widest = 64;

// Index i of a line of n as the per-pixel tap finds it: inside as it is; outside, edge mode 0
// repeats the edge, 1 mirrors, any other reads 0 (-1 here).
__device__ inline int edge_index(int i, int n, int edge_mode) {
    if (i >= 0 && i < n) {
        return i;
    }
    if (edge_mode == 0) {
        return min(max(i, 0), n - 1);
    }
    return edge_mode == 1 ? mirror_index(i, n) : -1;
}

// Adds eight floats from `at` times w to the sums (no vector in a signature: the baseline build
// has no AVX). A sum that is NaN stays the NaN it is, as the per-pixel code's running sum, the
// first operand of its additions, keeps its own over the product's.
__device__ __forceinline__ void add_scaled8(lanes8& sum, const float* at, float w) {
    lanes8 v;
    std::memcpy(&v, at, sizeof v);
    const lanes8 product = v * w;
#if defined(__AVX__)
    // Where both are NaN, vaddps gives its first source's: the sum's, as the select below does,
    // in one instruction instead of three.
    asm("vaddps %1, %0, %0" : "+x"(sum) : "x"(product));
#else
    sum = sum != sum ? sum : sum + product;
#endif
}

// The sums of Rows output rows of the block, in Groups groups of eight columns (a constant
// count keeps the sums in registers), from the runs the taps weigh (`row_at(r, k)`: for row r,
// a row of the input down, the line shifted by k across), stored at out_at(r). Each sum adds its
// taps in their order; the rows' sums do not wait on each other, so their additions overlap.
template <long Groups, int Rows, typename RowAt, typename OutAt>
__device__ __forceinline__ void column_sums(const float* weights, int count, const RowAt& row_at,
                                            const OutAt& out_at, long columns) {
    lanes8 sum[Rows * Groups] = {};
    for (int k = 0; k < count; ++k) {
        const float w = weights[k];
#pragma GCC unroll 8
        for (int r = 0; r < Rows; ++r) {
            const float* row = row_at(r, k);
#pragma GCC unroll 8
            for (long g = 0; g < Groups; ++g) {
                add_scaled8(sum[r * Groups + g], row + g * 8, w);
            }
        }
    }
#pragma GCC unroll 8
    for (int r = 0; r < Rows; ++r) {
        float* out = out_at(r);
#pragma GCC unroll 8
        for (long g = 0; g < Groups; ++g) {
            const long n = min(8L, columns - g * 8);
            if (n == 8) {
                // A whole group in one store (a copy of a size known only here is a library
                // call).
                std::memcpy(out + g * 8, &sum[r * Groups + g], sizeof(lanes8));
                continue;
            }
            float sums[8];
            std::memcpy(sums, &sum[r * Groups + g], sizeof sums);
            std::memcpy(out + g * 8, sums, static_cast<std::size_t>(n) * sizeof(float));
        }
    }
}

// How many rows of Groups groups are summed at once: as many as keep the sums in the sixteen
// vector registers.
template <long Groups>
constexpr int rows_at_once = Groups <= 2 ? 4 : (Groups <= 4 ? 2 : 1);

// column_sums for `rows` rows from row 0, `together` at once where rows_at_once allows (false:
// one row at a time, for a row_at whose run is only good until its next call).
template <long Groups, typename RowAt, typename OutAt>
__device__ __forceinline__ void row_sums(long rows, bool together, const float* weights, int count,
                                         const RowAt& row_at, const OutAt& out_at, long columns) {
    constexpr int at_once = rows_at_once<Groups>;
    long r = 0;
    const auto rows_from = [&](int i, int k) TALVOREN_INLINE_BODY { return row_at(r + i, k); };
    const auto outs_from = [&](int i) TALVOREN_INLINE_BODY { return out_at(r + i); };
    if constexpr (at_once > 1) {
        if (together) {
            for (; r + at_once <= rows; r += at_once) {
                column_sums<Groups, at_once>(weights, count, rows_from, outs_from, columns);
            }
        }
    }
    for (; r < rows; ++r) {
        column_sums<Groups, 1>(weights, count, rows_from, outs_from, columns);
    }
}

// row_sums for 1 to Groups groups.
template <long Groups, typename RowAt, typename OutAt>
__device__ __forceinline__ void row_sums_of(long groups, long rows, bool together,
                                            const float* weights, int count, const RowAt& row_at,
                                            const OutAt& out_at, long columns) {
    if constexpr (Groups > 1) {
        if (groups < Groups) {
            row_sums_of<Groups - 1>(groups, rows, together, weights, count, row_at, out_at,
                                    columns);
            return;
        }
    }
    row_sums<Groups>(rows, together, weights, count, row_at, out_at, columns);
}

// Across: each row of the block is read once into a line with the taps' reach on both sides,
// then summed from it.
__device__ inline void convolve_rows(const float* input, float* output, int width, long x0, long y0,
                                     long columns, long rows, const float* weights, int count,
                                     int edge_mode, float* line) {
    const int centre = count / 2;
    const long groups = (columns + 7) / 8;
    const long span = groups * 8 + max(count, 1) - 1;
    const long inside_first = min(span, max(0L, centre - x0));
    const long inside_end = max(inside_first, min(span, width - x0 + centre));
    const auto out_at = [&](long r) TALVOREN_INLINE_BODY { return output + (y0 + r) * width + x0; };
    if (inside_first == 0 && inside_end == span) {
        // The whole window lies inside the rows: summed from the rows themselves, several at
        // once. (A copy read back at once would wait on its stores.)
        const float* window = input + y0 * width + x0 - centre;
        const auto tap_at = [&](long r, int k)
                                TALVOREN_INLINE_BODY { return window + r * width + k; };
        row_sums_of<widest / 8>(groups, rows, true, weights, count, tap_at, out_at, columns);
        return;
    }
    for (long r = 0; r < rows; ++r) {
        const float* in = input + (y0 + r) * width;
        // The texels inside the row copied as they are, only those outside found by the edge
        // mode one by one.
        const auto outside = [&](long k) TALVOREN_INLINE_BODY {
            const int i = edge_index(static_cast<int>(x0 + k - centre), width, edge_mode);
            line[k] = i >= 0 ? in[i] : 0.0f;
        };
        for (long k = 0; k < inside_first; ++k) {
            outside(k);
        }
        if (inside_end > inside_first) {
            std::memcpy(line + inside_first, in + x0 + inside_first - centre,
                        static_cast<std::size_t>(inside_end - inside_first) * sizeof(float));
        }
        for (long k = inside_end; k < span; ++k) {
            outside(k);
        }
        const auto tap_at = [&](long, int k) TALVOREN_INLINE_BODY {
            return static_cast<const float*>(line + k);
        };
        const auto row_out = [&](long) TALVOREN_INLINE_BODY { return out_at(r); };
        row_sums_of<widest / 8>(groups, 1, false, weights, count, tap_at, row_out, columns);
    }
}

// Down: each output row sums whole rows of the block's columns, which the block's other rows
// share from the cache. `padded` holds 2 x 64 floats: a row of zeros, and a partial row copied
// out to whole groups.
__device__ inline void convolve_columns(const float* input, float* output, int width, int height,
                                        long x0, long y0, long columns, long rows,
                                        const float* weights, int count, int edge_mode,
                                        float* padded) {
    const int centre = count / 2;
    const long groups = (columns + 7) / 8;
    const bool whole = columns == groups * 8;
    float* zeros = padded;
    float* partial = padded + widest;
    // Only a line outside under an edge mode that reads 0 takes the zeros, and only a partial
    // row's groups read past its columns.
    if (edge_mode != 0 && edge_mode != 1) {
        std::memset(zeros, 0, widest * sizeof(float));
    }
    if (!whole) {
        std::memset(partial, 0, widest * sizeof(float));
    }
    const auto row_at = [&](long r, int k) TALVOREN_INLINE_BODY {
        const int j = edge_index(static_cast<int>(y0 + r + k - centre), height, edge_mode);
        if (j < 0) {
            return static_cast<const float*>(zeros);
        }
        const float* row = input + static_cast<long>(j) * width + x0;
        if (whole) {
            return row;
        }
        std::memcpy(partial, row, static_cast<std::size_t>(columns) * sizeof(float));
        return static_cast<const float*>(partial);
    };
    const auto out_at = [&](long r) TALVOREN_INLINE_BODY { return output + (y0 + r) * width + x0; };
    // A partial row's copy serves one row at a time.
    row_sums_of<widest / 8>(groups, rows, whole, weights, count, row_at, out_at, columns);
}

}  // namespace block_convolve
#endif

// On the cpu, while the block paths are on, the block's first thread convolves the whole block
// and ends it: true then. False under nvcc, for blocks wider than 64 or of more than one layer,
// for a pass that writes its own input, or without scratch memory.
template <bool Horizontal>
__device__ inline bool convolved_block(const float* input, float* output, int width, int height,
                                       const float* weights, int count, int edge_mode) {
#if defined(__CUDACC__)
    (void)input, (void)output, (void)width, (void)height, (void)weights, (void)count,
        (void)edge_mode;
    return false;
#else
    using block_convolve::widest;
    const bool first_thread = threadIdx.x == 0 && threadIdx.y == 0 && threadIdx.z == 0;
    if (!gpu::device::block_paths || !first_thread || blockDim.z != 1 ||
        blockDim.x > static_cast<unsigned>(widest) || input == output || width <= 0 ||
        height <= 0) {
        return false;
    }
    const long x0 = static_cast<long>(blockIdx.x) * blockDim.x;
    const long y0 = static_cast<long>(blockIdx.y) * blockDim.y;
    const long columns = max(0L, min(static_cast<long>(blockDim.x), width - x0));
    const long rows = max(0L, min(static_cast<long>(blockDim.y), height - y0));
    // The horizontal line: whole groups of the block's columns and the taps' reach; the
    // vertical pass's padded row: whole groups.
    const long scratch_floats = Horizontal ? (widest + max(count, 1) - 1) : 2 * widest;
    auto* scratch = static_cast<float*>(
        cudacpu_thread_scratch(static_cast<std::size_t>(scratch_floats) * sizeof(float)));
    if (scratch == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    if (columns > 0 && rows > 0) {
        // The input the taps reach inside the buffer, and the output, of the block the runner
        // takes next, asked for while this one is summed (this block's came in the same way,
        // but for a worker's first).
        const uint2 next = next_block();
        const long nx0 = static_cast<long>(next.x) * blockDim.x;
        const long ny0 = static_cast<long>(next.y) * blockDim.y;
        const long next_columns = max(0L, min(static_cast<long>(blockDim.x), width - nx0));
        const long next_rows = max(0L, min(static_cast<long>(blockDim.y), height - ny0));
        if (next_columns > 0 && next_rows > 0) {
            const long reach = count / 2 + 1;
            const long first_x = Horizontal ? max(0L, nx0 - reach) : nx0;
            const long end_x = Horizontal
                                   ? min(static_cast<long>(width), nx0 + next_columns + reach)
                                   : nx0 + next_columns;
            const long first_y = Horizontal ? ny0 : max(0L, ny0 - reach);
            const long end_y = Horizontal ? ny0 + next_rows
                                          : min(static_cast<long>(height), ny0 + next_rows + reach);
            const std::size_t row_bytes = static_cast<std::size_t>(width) * sizeof(float);
            prefetch_rows(input + first_y * width + first_x, row_bytes, end_y - first_y,
                          static_cast<std::size_t>(end_x - first_x) * sizeof(float));
            prefetch_rows<true>(output + ny0 * width + nx0, row_bytes, next_rows,
                                static_cast<std::size_t>(next_columns) * sizeof(float));
        }
        if constexpr (Horizontal) {
            block_convolve::convolve_rows(input, output, width, x0, y0, columns, rows, weights,
                                          count, edge_mode, scratch);
        } else {
            block_convolve::convolve_columns(input, output, width, height, x0, y0, columns, rows,
                                             weights, count, edge_mode, scratch);
        }
    }
    return true;
#endif
}

}  // namespace talvoren::device
