#include "talvoren/gpu/device_prelude.h"

// The cpu's block of a per-pixel map a row at a time: each destination texel made from the
// texels at the same place of sources of its extent, all stored as floats.
#pragma once

#include "kernels/device/block_copy.h"
#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"

#include <cstring>
#include <utility>

namespace talvoren::device {

// On the cpu, while the block paths are on, the block's first thread stores pixel(texels...) for
// each pixel of its block inside `destination`, the texels read at the same pixel of each source,
// and ends the block: true then. False on a GPU and wherever the per-pixel code must run: a
// source of another extent, a half-stored texture, a surface not seen whole. A source may be the
// destination itself.
template <typename Pixel, typename... Sources>
__device__ inline bool mapped_block_rows(const texture2d<float4>& destination, const Pixel& pixel,
                                         const Sources&... sources) {
#if defined(__CUDACC__)
    (void)destination, (void)pixel, ((void)sources, ...);
    return false;
#else
    if (!detail::BlockRows::first_thread() || destination.half ||
        (... || (!same_extent(sources, destination) || sources.half))) {
        return false;
    }
    const detail::BlockRows to(destination);
    const detail::BlockRows from[] = {detail::BlockRows(sources)...};
    if (to.texels.texels == nullptr) {
        return false;
    }
    for (const detail::BlockRows& rows : from) {
        if (rows.texels.texels == nullptr) {
            return false;
        }
    }
    gpu::device::block_done = true;
    prefetch_pass(destination, sources...);
    constexpr std::size_t count = sizeof...(Sources);
    for (std::size_t j = 0; j < to.rows; ++j) {
        unsigned char* out = to.row(j);
        const unsigned char* in[count];
        for (std::size_t k = 0; k < count; ++k) {
            in[k] = from[k].row(j);
        }
        for (std::size_t i = 0; i < to.columns; ++i) {
            const auto at = [&](std::size_t k) __attribute__((always_inline)) {
                // Loaded as one vector: a float4 copied member-wise comes apart in
                // general registers.
                detail::lanes4 texel;
                std::memcpy(&texel, in[k] + i * sizeof(float4), sizeof texel);
                return detail::from_lanes(texel);
            };
            const float4 value = [&]<std::size_t... K>(std::index_sequence<K...>)
                __attribute__((always_inline)) {
                return pixel(at(K)...);
            }
            (std::make_index_sequence<count>{});
            std::memcpy(out + i * sizeof(float4), &value, sizeof value);
        }
    }
    return true;
#endif
}

// destination = pixel(sources at each pixel...), a block a row at a time where
// mapped_block_rows takes it, else each source read at the pixel as fetch_at reads it.
template <typename Pixel, typename... Sources>
__device__ inline void map_pixels(const texture2d<float4>& destination, const Pixel& pixel,
                                  const Sources&... sources) {
    if (mapped_block_rows(destination, pixel, sources...)) {
        return;
    }
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        store(pixel(fetch_at(sources, destination, p.x, p.y)...), p.x, p.y);
    });
}

}  // namespace talvoren::device
