#include "talvoren/gpu/device_prelude.h"

// The cpu's block of an overlay laid over a picture a row at a time: the texels the overlay
// covers made from the picture's and the overlay's, the rest of the picture copied through.
#pragma once

#include <cstring>

#include "kernels/device/block_copy.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// On the cpu, while the block paths are on, the block's first thread stores, for each pixel p of
// its block inside `destination`, blend(under, overlay texel at p - offset) where the overlay
// covers p and `under` elsewhere, and ends the block: true then. `under` is the source texel at p,
// or for a one-texel source its fetch_at read, the same for every pixel (as BlockFetch has it).
// False on a GPU and wherever the per-pixel code must run: a source of another extent, a
// half-stored texture, a surface not seen whole. The source may be the destination itself.
template <typename Blend>
__device__ inline bool laid_over_block_rows(const texture2d<float4>& source,
                                            const texture2d<float4>& destination,
                                            const texture2d<float4>& overlay, int2 offset,
                                            const Blend& blend) {
#if defined(__CUDACC__)
    (void)source, (void)destination, (void)overlay, (void)offset, (void)blend;
    return false;
#else
    const bool same = same_extent(source, destination);
    const bool one_texel = !same && source.width == 1 && source.height == 1;
    if (!detail::BlockRows::first_thread() || !(same || one_texel) || source.half ||
        destination.half || overlay.half) {
        return false;
    }
    const detail::BlockRows to(destination);
    const detail::BlockRows from(same ? source : destination);
    const DirectTexels top(overlay);
    if (to.texels.texels == nullptr || from.texels.texels == nullptr || top.texels == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    const float4 single = one_texel ? fetch_at(source, destination, 0, 0) : float4{};
    // The overlay's columns within the block: [first, end) of the block's columns.
    const long x0 = static_cast<long>(to.x0);
    const long columns = static_cast<long>(to.columns);
    const long first = min(max(static_cast<long>(offset.x) - x0, 0L), columns);
    const long end = max(
        min(static_cast<long>(offset.x) + static_cast<long>(overlay.width) - x0, columns), first);
    for (std::size_t j = 0; j < to.rows; ++j) {
        unsigned char* out = to.row(j);
        const unsigned char* in = from.row(j);
        const long v = static_cast<long>(to.y0 + j) - offset.y;
        const bool covered = v >= 0 && v < static_cast<long>(overlay.height) && first < end;
        // The texels under the overlay's [from, to) of this row, unchanged.
        const auto keep = [&](long from_column, long to_column) __attribute__((always_inline)) {
            if (one_texel) {
                for (long i = from_column; i < to_column; ++i) {
                    std::memcpy(out + i * sizeof(float4), &single, sizeof single);
                }
            } else if (out != in) {
                std::memcpy(out + from_column * sizeof(float4), in + from_column * sizeof(float4),
                            static_cast<std::size_t>(to_column - from_column) * sizeof(float4));
            }
        };
        if (!covered) {
            keep(0, columns);
            continue;
        }
        keep(0, first);
        // The overlay's texel under the block's column `first`.
        const unsigned char* over =
            top.texels + static_cast<std::size_t>(v) * top.row_bytes +
            static_cast<std::size_t>(x0 + first - offset.x) * sizeof(float4);
        for (long i = first; i < end; ++i) {
            float4 under = single;
            float4 texel;
            if (!one_texel) {
                std::memcpy(&under, in + i * sizeof(float4), sizeof under);
            }
            std::memcpy(&texel, over + (i - first) * sizeof(float4), sizeof texel);
            const float4 value = blend(under, texel);
            std::memcpy(out + i * sizeof(float4), &value, sizeof value);
        }
        keep(end, columns);
    }
    return true;
#endif
}

}  // namespace talvoren::device
