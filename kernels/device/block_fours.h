#include "talvoren/gpu/device_prelude.h"

// Per-pixel maths written once over a channel type F: a float on every path, and on the cpu four
// pixels' channel in vector lanes (detail::lanes4), so that a block's row takes its pixels four
// at a time with the bits one at a time gives. For kernels whose maths vectorises across pixels
// but not across a pixel's channels (a power of each pixel's luminance, say).
#pragma once

#include <cstring>
#include <utility>

#include "kernels/device/block_copy.h"
#include "kernels/device/block_map.h"
#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// A pixel's four channels, or four pixels' channel by channel.
template <typename F>
struct Channels {
    F r;
    F g;
    F b;
    F a;
};

// v in every lane: v - 0 is v exactly, -0 included.
template <typename F>
__device__ __forceinline__ F splat(float v) {
    return v - F{};
}

#if !defined(__CUDACC__)
namespace detail {

__attribute__((always_inline)) inline Channels<float> one_texel(const unsigned char* row,
                                                                std::size_t i) {
    float4 p;
    std::memcpy(&p, row + i * sizeof(float4), sizeof p);
    return Channels<float>{p.x, p.y, p.z, p.w};
}

__attribute__((always_inline)) inline Channels<lanes4> four_texels(const unsigned char* row,
                                                                   std::size_t i) {
    lanes4 p[4];
    std::memcpy(p, row + i * sizeof(float4), sizeof p);
    return Channels<lanes4>{
        lanes4{p[0][0], p[1][0], p[2][0], p[3][0]}, lanes4{p[0][1], p[1][1], p[2][1], p[3][1]},
        lanes4{p[0][2], p[1][2], p[2][2], p[3][2]}, lanes4{p[0][3], p[1][3], p[2][3], p[3][3]}};
}

__attribute__((always_inline)) inline void store_texel(unsigned char* row, std::size_t i,
                                                       const Channels<float>& c) {
    const lanes4 value{c.r, c.g, c.b, c.a};
    std::memcpy(row + i * sizeof(float4), &value, sizeof value);
}

__attribute__((always_inline)) inline void store_four(unsigned char* row, std::size_t i,
                                                      const Channels<lanes4>& c) {
    for (int k = 0; k < 4; ++k) {
        const lanes4 value{c.r[k], c.g[k], c.b[k], c.a[k]};
        std::memcpy(row + (i + static_cast<std::size_t>(k)) * sizeof(float4), &value, sizeof value);
    }
}

}  // namespace detail
#endif

// On the cpu, while the block paths are on, the block's first thread stores pixel(channels of
// each source at the pixel...) for its block's rows, four pixels at a time and the rest of a row
// one at a time, and ends the block: true then. False where mapped_block_rows is.
template <typename Pixel, typename... Sources>
__device__ inline bool fours_block_rows(const texture2d<float4>& destination, const Pixel& pixel,
                                        const Sources&... sources) {
#if defined(__CUDACC__)
    (void)destination, (void)pixel, ((void)sources, ...);
    return false;
#else
    constexpr std::size_t count = sizeof...(Sources);
    return detail::for_mapped_rows(
        destination,
        [&](unsigned char* out, const unsigned char* const* in,
            std::size_t columns) __attribute__((always_inline)) {
            // pixel(read(in[k], i) for each source k).
            const auto at = [&](const auto& read, std::size_t i) __attribute__((always_inline)) {
                return [&]<std::size_t... K>(std::index_sequence<K...>)
                    __attribute__((always_inline)) {
                    return pixel(read(in[K], i)...);
                }
                (std::make_index_sequence<count>{});
            };
            std::size_t i = 0;
            for (; i + 4 <= columns; i += 4) {
                detail::store_four(out, i, at(detail::four_texels, i));
            }
            for (; i < columns; ++i) {
                detail::store_texel(out, i, at(detail::one_texel, i));
            }
        },
        sources...);
#endif
}

// destination = pixel(Channels of each source at the pixel...), pixel taking Channels<float>
// (and on the cpu Channels<detail::lanes4>): four at a time where fours_block_rows takes the
// block, else each pixel as map_pixels reads it.
template <typename Pixel, typename... Sources>
__device__ inline void map_channels(const texture2d<float4>& destination, const Pixel& pixel,
                                    const Sources&... sources) {
    if (fours_block_rows(destination, pixel, sources...)) {
        return;
    }
    map_pixels(
        destination,
        [&](const auto&... in) TALVOREN_INLINE_BODY {
            const Channels<float> out = pixel(Channels<float>{in.x, in.y, in.z, in.w}...);
            return make_float4(out.r, out.g, out.b, out.a);
        },
        sources...);
}

}  // namespace talvoren::device
