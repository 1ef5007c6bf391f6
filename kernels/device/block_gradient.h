#include "talvoren/gpu/device_prelude.h"

// The cpu's block of a pass over the luminance gradient: the luminances of the block's texels and
// a ring of one around them found once, a row at a time in vector lanes, then each row's central
// differences four pixels at once.
#pragma once

#include <cstring>

#include "kernels/device/block_copy.h"
#include "kernels/device/block_layers.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// On the cpu, while the block paths are on, the block's first thread stores pixel(gx, gy) at
// each pixel of its block inside `destination`: gx = 0.5 (L(x + 1, y) - L(x - 1, y)) and
// gy = 0.5 (L(x, y + 1) - L(x, y - 1)) in vector lanes, L the luminance of `source`'s texel
// with its indices mirrored into the source, and pixel's result the Channels of the four
// destination texels (written for Channels<float> and Channels<detail::lanes4> alike). Ends the
// block: true then. False on a GPU and for a source of another extent, a surface not seen whole
// or a block wider or higher than 32.
template <typename Pixel>
__device__ inline bool gradient_block_rows(const texture2d<float4>& source,
                                           const texture2d<float4>& destination,
                                           const Pixel& pixel) {
#if defined(__CUDACC__)
    (void)source, (void)destination, (void)pixel;
    return false;
#else
    constexpr int largest_block = 32;
    if (!detail::BlockRows::first_thread() || !same_extent(source, destination) ||
        blockDim.x > static_cast<unsigned>(largest_block) ||
        blockDim.y > static_cast<unsigned>(largest_block)) {
        return false;
    }
    const detail::BlockRows out(destination);
    const DirectTexels in(source);
    if (out.texels.texels == nullptr || in.texels == nullptr || out.columns == 0) {
        return false;
    }
    gpu::device::block_done = true;
    using detail::lanes4;
    const int width = static_cast<int>(source.width);
    const int height = static_cast<int>(source.height);
    const int x0 = static_cast<int>(out.x0);
    const int y0 = static_cast<int>(out.y0);
    const int columns = static_cast<int>(out.columns);
    const int rows = static_cast<int>(out.rows);
    // Ring column c is source column x0 - 1 + c. A row's quads run past its last column so that
    // each difference's four lanes read filled values; those past it repeat the last.
    constexpr int ring_columns = largest_block + 8;
    const int filled = columns + 5;
    int across[ring_columns];
    for (int c = 0; c < ring_columns; ++c) {
        across[c] = mirror_index(x0 - 1 + min(c, columns + 1), width);
    }
    float lum[largest_block + 2][ring_columns];
    for (int r = 0; r < rows + 2; ++r) {
        const int y = mirror_index(y0 - 1 + r, height);
        for (int c = 0; c < filled; c += 4) {
            const Channels<lanes4> quad = detail::transposed(
                in.read_lanes(across[c], y), in.read_lanes(across[c + 1], y),
                in.read_lanes(across[c + 2], y), in.read_lanes(across[c + 3], y));
            const lanes4 l = luminance_of(quad);
            std::memcpy(&lum[r][c], &l, sizeof l);
        }
    }
    const auto at = [&](int r, int c) TALVOREN_INLINE_BODY {
        lanes4 v;
        std::memcpy(&v, &lum[r][c], sizeof v);
        return v;
    };
    const bool half = destination.half;
    for (int j = 0; j < rows; ++j) {
        unsigned char* row = out.row(static_cast<std::size_t>(j));
        for (int i = 0; i < columns; i += 4) {
            const lanes4 gx = 0.5f * (at(j + 1, i + 2) - at(j + 1, i));
            const lanes4 gy = 0.5f * (at(j + 2, i + 1) - at(j, i + 1));
            detail::store4(row, static_cast<std::size_t>(i), pixel(gx, gy), min(4, columns - i),
                           half);
        }
    }
    return true;
#endif
}

}  // namespace talvoren::device
