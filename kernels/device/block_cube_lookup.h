#include "talvoren/gpu/device_prelude.h"

// A frame through a 3D table with each pixel's alpha kept, the cpu's block a row at a time. Each
// lookup's voxels wait on the cell its texel gives: a run of a row's cells is found first and
// weighed after, so that the voxel reads of many pixels are under way at once instead of each
// waiting behind its own cell's arithmetic.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "kernels/device/block_copy.h"
#include "kernels/device/cube_lookup.h"
#include "kernels/device/cube_texels.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__) && defined(__AVX__)
namespace detail {

// While the block paths are on, the block's first thread stores cube_lookup_keeping_alpha of
// each of its pixels, a row at a time, and ends the block: true then. False where
// mapped_block_rows is, and for a cube whose byte offsets do not count in an int.
inline bool looked_up_block_rows(const texture2d<float4>& destination, const FloatVoxels& table,
                                 int size, const texture2d<float4>& source) {
    if (!offsets_in_ints(table, size)) {
        return false;
    }
    return with_float_block_rows(
        destination, source, [&](const BlockRows& from, const BlockRows& to) {
            const ints4 strides = cube_strides(table);
            constexpr std::size_t run = 16;
            std::size_t corners[run];
            // The cell's weights along red, green and blue, and the pixel's alpha.
            lanes4 weights[run];
            for (std::size_t j = 0; j < to.rows; ++j) {
                const unsigned char* in = from.row(j);
                unsigned char* out = to.row(j);
                const bool streamed = reinterpret_cast<std::uintptr_t>(out) % 16 == 0;
                for (std::size_t first = 0; first < to.columns; first += run) {
                    const std::size_t count = min(run, to.columns - first);
                    for (std::size_t i = 0; i < count; ++i) {
                        // One vector load: read in halves, the texel would wait on a failed
                        // forward.
                        const lanes4 texel = __builtin_bit_cast(
                            lanes4,
                            _mm_loadu_ps(reinterpret_cast<const float*>(in) + (first + i) * 4));
                        const CubeLanes cell = cube_lanes(from_lanes(texel), size);
                        corners[i] = corner_offset(cell, strides);
                        weights[i] = __builtin_shufflevector(cell.weight, texel, 0, 1, 2, 7);
                    }
                    for (std::size_t i = 0; i < count; ++i) {
                        const lanes4& weight = weights[i];
                        lanes4 value = lanes(weigh_cell(table.texels + corners[i], sizeof(float4),
                                                        table.row_bytes, table.slice_bytes,
                                                        weight[0], weight[1], weight[2]));
                        value[3] = weight[3];
                        if (streamed) {
                            _mm_stream_ps(reinterpret_cast<float*>(out) + (first + i) * 4,
                                          __builtin_bit_cast(__m128, value));
                        } else {
                            std::memcpy(out + (first + i) * sizeof(float4), &value, sizeof value);
                        }
                    }
                }
            }
            _mm_sfence();
        });
}

}  // namespace detail
#endif

// On the cpu, while the block paths are on, the block's first thread stores
// cube_lookup_keeping_alpha(voxels, size, source's texel) for each pixel of its block and ends the
// block: true then, for a float cube read straight from memory (voxels from with_voxels). False
// on a GPU and wherever the per-pixel code must run.
template <typename Voxels>
__device__ inline bool looked_up_block_rows(const texture2d<float4>& destination,
                                            const Voxels& voxels, int size,
                                            const texture2d<float4>& source) {
#if !defined(__CUDACC__) && defined(__AVX__)
    if constexpr (std::is_same_v<Voxels, FloatVoxels>) {
        return detail::looked_up_block_rows(destination, voxels, size, source);
    }
#endif
    (void)destination, (void)voxels, (void)size, (void)source;
    return false;
}

}  // namespace talvoren::device
