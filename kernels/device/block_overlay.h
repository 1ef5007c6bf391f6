#include "talvoren/gpu/device_prelude.h"

// The cpu's block of a picture laid over a frame a row at a time: the picture's run of each row
// mixed texel by texel, the frame's texels beside it copied (or left alone in place).
#pragma once

#include <cstring>

#include "kernels/device/block_copy.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// On the cpu, while the block paths are on, the block's first thread stores, for each pixel
// (x, y) of its block inside `destination`, over(source texel, picture texel) where the picture
// placed with its top-left texel at (left, top) covers the pixel - the picture's row y - top,
// or its last row minus that when `flip` - and the source texel elsewhere, and ends the block:
// true then. Source and destination may be one texture, whose texels beside the picture are then
// left as they are; a one-texel source gives its fetch_at texel for every pixel, as BlockFetch
// reads it. Float textures seen whole, the source of the destination's extent or of one texel;
// false on a GPU and wherever the per-pixel code must run.
template <typename Over>
__device__ inline bool overlaid_block_rows(const texture2d<float4>& source,
                                           const texture2d<float4>& destination,
                                           const texture2d<float4>& picture, long left, long top,
                                           bool flip, const Over& over_at) {
#if defined(__CUDACC__)
    (void)source, (void)destination, (void)picture, (void)left, (void)top, (void)flip,
        (void)over_at;
    return false;
#else
    const bool same = same_extent(source, destination);
    const bool one_texel = !same && source.width == 1 && source.height == 1;
    if (!detail::BlockRows::first_thread() || !(same || one_texel) || source.half ||
        destination.half || picture.half) {
        return false;
    }
    const detail::BlockRows from(same ? source : destination);
    const detail::BlockRows to(destination);
    const DirectTexels image(picture);
    if (from.texels.texels == nullptr || to.texels.texels == nullptr || image.texels == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    // A copy of its own, which the stores below cannot reach.
    const Over over = over_at;
    const float4 single = one_texel ? fetch_at(source, destination, 0, 0) : float4{};
    const bool in_place = !one_texel && source.surface == destination.surface;
    const long x0 = static_cast<long>(to.x0);
    const long x1 = x0 + static_cast<long>(to.columns);
    const long width = static_cast<long>(picture.width);
    const long height = static_cast<long>(picture.height);
    // The block's columns the picture covers: [a, b).
    const long a = min(max(left, x0), x1);
    const long b = max(min(left + width, x1), a);
    const auto covered = [&](long y) { return a < b && y >= top && y - top < height; };
    constexpr std::size_t texel = sizeof(float4);
    // The picture's texel at the block's column a on row y.
    const auto picture_run = [&](long y) {
        const long row = flip ? height - 1 - (y - top) : y - top;
        return image.texels + static_cast<std::size_t>(row) * image.row_bytes +
               static_cast<std::size_t>(a - left) * texel;
    };
    // The picture's rows lie elsewhere than the frame's (upside down when flipped): asked for at
    // once.
    for (std::size_t j = 0; j < to.rows; ++j) {
        const long y = static_cast<long>(to.y0 + j);
        if (covered(y)) {
            const unsigned char* at = picture_run(y);
            const std::size_t bytes = static_cast<std::size_t>(b - a) * texel;
            for (std::size_t k = 0; k < bytes; k += 64) {
                __builtin_prefetch(at + k);
            }
            __builtin_prefetch(at + bytes - 1);
        }
    }
    for (std::size_t j = 0; j < to.rows; ++j) {
        const long y = static_cast<long>(to.y0 + j);
        const unsigned char* in = from.row(j);
        unsigned char* out = to.row(j);
        const bool inside = covered(y);
        const long ia = inside ? a : x1;
        const long ib = inside ? b : x1;
        if (one_texel) {
            for (long i = x0; i < x1; ++i) {
                if (i < ia || i >= ib) {
                    std::memcpy(out + static_cast<std::size_t>(i - x0) * texel, &single, texel);
                }
            }
        } else if (!in_place) {
            std::memcpy(out, in, static_cast<std::size_t>(ia - x0) * texel);
            std::memcpy(out + static_cast<std::size_t>(ib - x0) * texel,
                        in + static_cast<std::size_t>(ib - x0) * texel,
                        static_cast<std::size_t>(x1 - ib) * texel);
        }
        if (!inside) {
            continue;
        }
        const unsigned char* run = picture_run(y);
        for (long i = 0; i < ib - ia; ++i) {
            const std::size_t at = static_cast<std::size_t>(ia - x0 + i) * texel;
            float4 under = single;
            detail::lanes4 top_texel;
            if (!one_texel) {
                detail::lanes4 lanes;
                std::memcpy(&lanes, in + at, sizeof lanes);
                under = detail::from_lanes(lanes);
            }
            std::memcpy(&top_texel, run + static_cast<std::size_t>(i) * texel, sizeof top_texel);
            const float4 value = over(under, detail::from_lanes(top_texel));
            std::memcpy(out + at, &value, sizeof value);
        }
    }
    return true;
#endif
}

}  // namespace talvoren::device
