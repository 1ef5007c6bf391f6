#include "talvoren/gpu/device_prelude.h"

// The cpu's block of a pass that mixes a base towards the 3 x 3 erosion of a half-stored image:
// the erosion's rows across found once for the block's rows and the one above and below, then
// taken down and mixed four pixels at once.
#pragma once

#include "kernels/device/block_layers.h"
#include "kernels/device/block_morph.h"
#include "kernels/device/next_block.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace block_eroded_mix {

constexpr int largest_block = detail::run_columns;

// Row r of `across` the erosion across of image row y0 - 1 + r (mirrored) at the block's
// columns. Apart from the mix: inside it the filtered base's reads would no longer be inlined.
__attribute__((noinline)) inline void erode_across(const DirectTexels& in, int x0, int y0,
                                                   int columns, int rows, int width, int height,
                                                   detail::lanes4 (*across)[largest_block]) {
    for (int r = 0; r < rows + 2; ++r) {
        const int y = mirror_index(y0 - 1 + r, height);
        // Only the texels past the row's ends are mirrored.
        detail::lanes4 line[largest_block + 2];
        line[0] = in.read_lanes(mirror_index(x0 - 1, width), y);
        for (int i = 1; i <= columns; ++i) {
            line[i] = in.read_lanes(x0 - 1 + i, y);
        }
        line[columns + 1] = in.read_lanes(mirror_index(x0 + columns, width), y);
        for (int i = 0; i < columns; ++i) {
            across[r][i] = block_morph::min4(block_morph::min4(line[i + 1], line[i + 2]), line[i]);
        }
    }
}

// The base's texels of row y from column x on, as LayerTexels gives them; apart from the erosion
// and the mix, for the same reason.
__attribute__((noinline)) inline void fill_base(const detail::LayerTexels<true>& base,
                                                detail::QuadRun& run, int x, int y, int columns) {
    base.fill(run, x, y, columns);
}

}  // namespace block_eroded_mix
#endif

// On the cpu, while the block paths are on, the block's first thread stores, for each pixel of
// its block, base + (eroded - base) x t in colour and the base's alpha, eroded the per-channel
// minimum of `image` across (the texel, its right, its left neighbour) and then of those down
// (the row, below, above), mirrored at the edges; the base read as BlockFetch<true> reads it.
// Ends the block: true then. False on a GPU and wherever the per-pixel code must run: an image
// that is not half-stored (its erosion would be stored in halves between the steps; a half's
// value goes through them unchanged), one of another extent than the destination or the
// destination itself, a surface not seen whole, a base quad_block_rows does not take.
__device__ inline bool eroded_mix_block(const texture2d<float4>& image,
                                        const texture2d<float4>& destination,
                                        const Layer<true>& base, float t) {
#if defined(__CUDACC__)
    (void)image, (void)destination, (void)base, (void)t;
    return false;
#else
    constexpr int largest_block = block_eroded_mix::largest_block;
    if (!detail::BlockRows::first_thread() || blockDim.x > largest_block ||
        blockDim.y > largest_block || blockDim.z != 1 || !image.half ||
        !same_extent(image, destination) || image.surface == destination.surface) {
        return false;
    }
    const DirectTexels in(image);
    const detail::BlockRows out(destination);
    if (in.texels == nullptr || out.texels.texels == nullptr || out.columns == 0) {
        return false;
    }
    const int x0 = static_cast<int>(out.x0);
    const int y0 = static_cast<int>(out.y0);
    detail::LayerTexels<true> base_texels(base.texture);
    if (!base_texels.prepare(destination, x0, y0)) {
        return false;
    }
    gpu::device::block_done = true;
    const int width = static_cast<int>(image.width);
    const int height = static_cast<int>(image.height);
    // The image's window rows of the block after the next: one block ahead, as the runner asks,
    // they come too late.
    const uint2 next = next_block();
    const uint2 after = next_block(next.x, next.y, gridDim.x, gridDim.y);
    const long ahead_x = static_cast<long>(after.x) * blockDim.x;
    const long ahead_y = static_cast<long>(after.y) * blockDim.y;
    if (ahead_x < width && ahead_y < height) {
        const long first_x = max(0L, ahead_x - 1);
        const long first_y = max(0L, ahead_y - 1);
        const long end_x = min(static_cast<long>(width), ahead_x + blockDim.x + 1);
        const long end_y = min(static_cast<long>(height), ahead_y + blockDim.y + 1);
        prefetch_rows(in.texels + first_y * in.row_bytes + first_x * sizeof(ushort4), in.row_bytes,
                      end_y - first_y, static_cast<std::size_t>(end_x - first_x) * sizeof(ushort4));
    }
    const int columns = static_cast<int>(out.columns);
    const int rows = static_cast<int>(out.rows);
    detail::lanes4 across[largest_block + 2][largest_block];
    block_eroded_mix::erode_across(in, x0, y0, columns, rows, width, height, across);
    const detail::lanes4 weight = {t, t, t, t};
    const bool half = destination.half;
    detail::QuadRun run;
    for (int j = 0; j < rows; ++j) {
        block_eroded_mix::fill_base(base_texels, run, x0, y0 + j, columns);
        unsigned char* row = out.row(static_cast<std::size_t>(j));
        for (int i = 0; i < columns; i += 4) {
            const int count = min(4, columns - i);
            detail::lanes4 eroded[4];
            for (int k = 0; k < 4; ++k) {
                const int c = i + min(k, count - 1);
                eroded[k] = block_morph::min4(block_morph::min4(across[j + 1][c], across[j + 2][c]),
                                              across[j][c]);
            }
            const Channels<detail::lanes4> e =
                detail::transposed(eroded[0], eroded[1], eroded[2], eroded[3]);
            const Channels<detail::lanes4>& s = run[i / 4];
            detail::store4(row, static_cast<std::size_t>(i),
                           {s.x + (e.x - s.x) * weight, s.y + (e.y - s.y) * weight,
                            s.z + (e.z - s.z) * weight, s.w},
                           count, half);
        }
    }
    return true;
#endif
}

}  // namespace talvoren::device
