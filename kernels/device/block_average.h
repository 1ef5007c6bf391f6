#include "talvoren/gpu/device_prelude.h"

// The footprints of a box average (each destination pixel the mean of the source texels it
// covers, weighted by the part covered) and the cpu's box average of a block.
#pragma once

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
    for (std::size_t j = 0; j < out.rows; ++j) {
        const int y = static_cast<int>(out.y0 + j);
        const Footprint down = footprint(y, scale.y, height);
        for (std::size_t i = 0; i < out.columns; ++i) {
            const int x = static_cast<int>(out.x0 + i);
            lanes4 sum{};
            if (one_texel) {
                // As the per-pixel code's sum of the one texel of weight 1.
                sum = (sum + lanes(in.read(x, y)) * 1.0f) * 1.0f;
            } else {
                float total = 0.0f;
                const Footprint& a = across[i];
                for (int r = down.first; r < down.end; ++r) {
                    const float cover_y = down.cover(r);
                    for (int k = a.first; k < a.end; ++k) {
                        const float weight = covers[i][k - a.first] * cover_y;
                        sum += lanes(in.read(k, r)) * weight;
                        total += weight;
                    }
                }
                sum *= 1.0f / total;
            }
            out.texels.write(detail::from_lanes(sum), x, y);
        }
    }
    return true;
#endif
}

}  // namespace talvoren::device
