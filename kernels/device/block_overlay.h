#include "talvoren/gpu/device_prelude.h"

// The cpu's block of a picture laid over a frame a row at a time: the picture's run of each row
// mixed texel by texel, the frame's texels beside it copied (or left alone in place).
#pragma once

#include <cstring>
#include <type_traits>

#include "kernels/device/block_copy.h"
#include "kernels/device/block_gather.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// Straight alpha: top laid over under at the opacity, a = saturate(top alpha x opacity), colour
// under (1 - a) + top a, alpha a + under alpha (1 - a); of float4s, or on the cpu of one texel's
// channels in vector lanes.
struct LaidOver {
    float opacity;

    __device__ __forceinline__ float4 operator()(const float4& under, const float4& top) const {
        const float a = __saturatef(top.w * opacity);
        const float keep = 1.0f - a;
        return make_float4(under.x * keep + top.x * a, under.y * keep + top.y * a,
                           under.z * keep + top.z * a, a + under.w * keep);
    }

#if !defined(__CUDACC__)
    // top's alpha lane taken as 1: its product with a is a itself, and a + under alpha (1 - a)
    // does not depend on the order of the sum (a is never NaN). Where both of a colour's terms
    // are NaN the sum is the under term's, as the float4 form's first operand.
    __device__ __forceinline__ detail::lanes4 operator()(const detail::lanes4& under,
                                                         const detail::lanes4& top) const {
        const detail::lanes4 saturated = saturate_of(top * opacity);
        const detail::lanes4 a = __builtin_shufflevector(saturated, saturated, 3, 3, 3, 3);
        const detail::lanes4 keep = 1.0f - a;
        const detail::lanes4 colour =
            __builtin_shufflevector(top, constant<detail::lanes4>(1.0f), 0, 1, 2, 7);
        detail::lanes4 sum = under * keep;
        const detail::lanes4 added = colour * a;
#if defined(__AVX__)
        asm("vaddps %1, %0, %0" : "+x"(sum) : "x"(added));
#elif defined(__SSE__)
        asm("addps %1, %0" : "+x"(sum) : "x"(added));
#else
        sum = sum != sum ? sum : sum + added;
#endif
        return sum;
    }
#endif
};

// On the cpu, while the block paths are on, the block's first thread stores, for each pixel
// (x, y) of its block inside `destination`, over(source texel, picture texel) where the picture
// placed with its top-left texel at (left, top) covers the pixel - the picture's row y - top,
// or its last row minus that when `flip` - and the source texel elsewhere, and ends the block:
// true then. over takes the texels in vector lanes where it can, else as float4s. Source and
// destination may be one texture, whose texels beside the picture are then left as they are; a
// one-texel source gives its fetch_at texel for every pixel, as BlockFetch reads it. Float textures
// seen whole, the source of the destination's extent or of one texel; false on a GPU and wherever
// the per-pixel code must run. With `Streamed`, a destination other than the source takes its mixed
// texels past the caches (one the runner does not ask for: a written_texture2d).
template <bool Streamed = false, typename Over>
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
    const detail::lanes4 lone = detail::lanes(single);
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
        const detail::RowStore streamed(out);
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
            detail::lanes4 under = lone;
            if (!one_texel) {
                std::memcpy(&under, in + at, sizeof under);
            }
            detail::lanes4 top_texel;
            std::memcpy(&top_texel, run + static_cast<std::size_t>(i) * texel, sizeof top_texel);
            detail::lanes4 value;
            if constexpr (std::is_invocable_v<const Over&, const detail::lanes4&,
                                              const detail::lanes4&>) {
                value = over(under, top_texel);
            } else {
                value =
                    detail::lanes(over(detail::from_lanes(under), detail::from_lanes(top_texel)));
            }
            if (Streamed && !in_place) {
                streamed.put(static_cast<std::size_t>(ia - x0 + i), value);
            } else {
                std::memcpy(out + at, &value, sizeof value);
            }
        }
    }
    if (Streamed && !in_place) {
        detail::RowStore::finish();
    }
    return true;
#endif
}

}  // namespace talvoren::device
