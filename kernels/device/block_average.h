#include "talvoren/gpu/device_prelude.h"

// The footprints of a box average (each destination pixel the mean of the source texels it
// covers, weighted by the part covered) and the cpu's box average of a block.
#pragma once

#include <cstring>

#include "kernels/device/block_copy.h"
#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// One axis of a destination pixel's footprint in the source: the texels [first, end) it meets,
// from low to high in texels.
struct Footprint {
    float low;
    float high;
    int first;
    int end;

    // The part of texel i the footprint covers.
    __device__ __forceinline__ float cover(int i) const {
        return min(high, static_cast<float>(i + 1)) - max(low, static_cast<float>(i));
    }
};

// The footprint of destination pixel `at` along an axis of `texels` source texels, `scale` of
// them to a pixel.
__device__ __forceinline__ Footprint footprint(int at, float scale, int texels) {
    const float low = static_cast<float>(at) * scale;
    const float high = low + scale;
    return {low, high, min(static_cast<int>(floorf(low)), texels - 1),
            min(static_cast<int>(ceilf(high)), texels)};
}

__device__ __forceinline__ float2 footprint_scale(const texture2d<float4>& source,
                                                  const texture2d<float4>& destination) {
    return make_float2(static_cast<float>(source.width) / static_cast<float>(destination.width),
                       static_cast<float>(source.height) / static_cast<float>(destination.height));
}

// The box average of kernel_box_average over one block: on the cpu, while the block paths are
// on, the block's first thread writes each of its pixels, each column's footprint and covers
// found once for the block and the channels summed in one vector, with the per-pixel code's
// arithmetic in its order, and ends the block: true then. False on a GPU, for footprints wider
// than 8 texels, blocks wider than 32 pixels and textures the cpu does not see whole.
__device__ inline bool averaged_block_rows(const texture2d<float4>& source,
                                           const texture2d<float4>& destination) {
#if defined(__CUDACC__)
    (void)source, (void)destination;
    return false;
#else
    using detail::BlockRows;
    using detail::lanes;
    using detail::lanes4;
    constexpr int largest_block = 32;
    constexpr int widest = 8;
    if (!BlockRows::first_thread() || blockDim.x > largest_block) {
        return false;
    }
    const BlockRows out(destination);
    const DirectTexels in(source);
    if (out.texels.texels == nullptr || in.texels == nullptr) {
        return false;
    }
    const float2 scale = footprint_scale(source, destination);
    const int width = static_cast<int>(source.width);
    const int height = static_cast<int>(source.height);
    const bool one_texel = same_extent(source, destination);
    Footprint across[largest_block];
    float covers[largest_block][widest];
    for (std::size_t i = 0; i < out.columns && !one_texel; ++i) {
        across[i] = footprint(static_cast<int>(out.x0 + i), scale.x, width);
        if (across[i].end - across[i].first > widest) {
            return false;
        }
        for (int k = across[i].first; k < across[i].end; ++k) {
            covers[i][k - across[i].first] = across[i].cover(k);
        }
    }
    gpu::device::block_done = true;
    if (!one_texel && out.rows > 0 && out.columns > 0) {
        // The source rows the block reads, asked for at once.
        const int first_row = footprint(static_cast<int>(out.y0), scale.y, height).first;
        const int end_row = footprint(static_cast<int>(out.y0 + out.rows - 1), scale.y, height).end;
        const std::size_t texel = in.half ? sizeof(ushort4) : sizeof(float4);
        const std::size_t first_column = static_cast<std::size_t>(across[0].first);
        prefetch_rows(
            in.texels + static_cast<std::size_t>(first_row) * in.row_bytes + first_column * texel,
            in.row_bytes, end_row - first_row,
            (static_cast<std::size_t>(across[out.columns - 1].end) - first_column) * texel);
    }
    // The same sums for every storage and footprint; the storages and, for the common halving,
    // the footprint's extent of two texels each way are fixed per block so the loops unroll.
    const auto rows = [&]<bool Half, bool OutHalf, int Extent>() TALVOREN_INLINE_BODY {
        const auto read = [&](int x, int y) TALVOREN_INLINE_BODY {
            const unsigned char* at = in.texels + static_cast<std::size_t>(y) * in.row_bytes;
            if constexpr (Half) {
                ushort4 bits;
                std::memcpy(&bits, at + static_cast<std::size_t>(x) * sizeof bits, sizeof bits);
                return lanes(float4_from_half4(bits));
            } else {
                lanes4 value;
                std::memcpy(&value, at + static_cast<std::size_t>(x) * sizeof value, sizeof value);
                return value;
            }
        };
        for (std::size_t j = 0; j < out.rows; ++j) {
            const int y = static_cast<int>(out.y0 + j);
            const Footprint down = footprint(y, scale.y, height);
            const int down_texels = Extent > 0 ? Extent : down.end - down.first;
            unsigned char* row = out.row(j);
            for (std::size_t i = 0; i < out.columns; ++i) {
                const int x = static_cast<int>(out.x0 + i);
                lanes4 sum{};
                if (one_texel) {
                    // As the per-pixel code's sum of the one texel of weight 1.
                    sum = (sum + read(x, y) * 1.0f) * 1.0f;
                } else {
                    float total = 0.0f;
                    const Footprint& a = across[i];
                    const int across_texels = Extent > 0 ? Extent : a.end - a.first;
                    for (int r = 0; r < down_texels; ++r) {
                        const float cover_y = down.cover(down.first + r);
                        for (int k = 0; k < across_texels; ++k) {
                            const float weight = covers[i][k] * cover_y;
                            sum += read(a.first + k, down.first + r) * weight;
                            total += weight;
                        }
                    }
                    sum *= 1.0f / total;
                }
                const float4 texel = detail::from_lanes(sum);
                if constexpr (OutHalf) {
                    const ushort4 bits = half4_from_float4(texel);
                    std::memcpy(row + i * sizeof bits, &bits, sizeof bits);
                } else {
                    std::memcpy(row + i * sizeof texel, &texel, sizeof texel);
                }
            }
        }
    };
    // Whether every footprint of the block is two texels by two.
    bool halving = !one_texel && out.rows > 0;
    for (std::size_t i = 0; i < out.columns && halving; ++i) {
        halving = across[i].end - across[i].first == 2;
    }
    for (std::size_t j = 0; j < out.rows && halving; ++j) {
        const Footprint down = footprint(static_cast<int>(out.y0 + j), scale.y, height);
        halving = down.end - down.first == 2;
    }
    const auto storages = [&]<int Extent>() TALVOREN_INLINE_BODY {
        if (in.half) {
            if (out.texels.half) {
                rows.template operator()<true, true, Extent>();
            } else {
                rows.template operator()<true, false, Extent>();
            }
        } else if (out.texels.half) {
            rows.template operator()<false, true, Extent>();
        } else {
            rows.template operator()<false, false, Extent>();
        }
    };
    if (halving) {
        storages.template operator()<2>();
    } else {
        storages.template operator()<0>();
    }
    return true;
#endif
}

}  // namespace talvoren::device
