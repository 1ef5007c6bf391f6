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

typedef float lanes8 __attribute__((vector_size(32)));
typedef int ints8 __attribute__((vector_size(32)));

// The voxels' sum of two pixels' lookups, each through weigh_cell's arithmetic up to its cell's
// two blue planes, [low, high]; then both pixels' last step in one 8-float vector, with each
// pixel's weights and alpha ([red, green, blue, alpha] weights, two pixels side by side).
struct CellWeigher {
    const unsigned char* texels;
    std::size_t to_green;
    std::size_t to_blue;

    // [across(green below), across(green above)] of trilinear weighed by green: the cell's two
    // blue planes of the pixel whose cell's lowest voxel is `corner` bytes on.
    __device__ __forceinline__ __m256 planes(std::size_t corner, const float* weight) const {
        const unsigned char* const low = texels + corner;
        const __m256 wx = _mm256_broadcast_ss(weight);
        const auto across = [&](const unsigned char* green) TALVOREN_INLINE_BODY {
            return lerp8(voxel_pair(green, green + to_blue),
                         voxel_pair(green + sizeof(float4), green + to_blue + sizeof(float4)), wx);
        };
        return lerp8(across(low), across(low + to_green), _mm256_broadcast_ss(weight + 1));
    }

    // Both pixels' four channels from their planes and weights (blue's in lanes 2 and 6).
    __device__ __forceinline__ __m256 looks(__m256 first, __m256 second, __m256 weights) const {
        const __m256 low = _mm256_permute2f128_ps(first, second, 0x20);
        const __m256 high = _mm256_permute2f128_ps(first, second, 0x31);
        const __m256 wz = _mm256_permute_ps(weights, 0xaa);
        return lerp8(low, high, wz);
    }

    // Both pixels' colours, with their alphas, from their planes and weights.
    __device__ __forceinline__ __m256 two(__m256 first, __m256 second, __m256 weights) const {
        return _mm256_blend_ps(looks(first, second, weights), weights, 0x88);
    }
};

// While the block paths are on, the block's first thread stores cube_lookup_keeping_alpha of
// each of its pixels, a row at a time, and ends the block: true then. False where
// mapped_block_rows is, and for a cube whose byte offsets do not count in an int.
inline bool looked_up_block_rows(const texture2d<float4>& destination, const FloatVoxels& table,
                                 int size, const texture2d<float4>& source) {
    if (!offsets_in_ints(table, size)) {
        return false;
    }
    return with_float_block_rows<false>(
        destination, source, [&](const BlockRows& from, const BlockRows& to) {
            const ints4 stride = cube_strides(table);
            const ints8 strides = __builtin_shufflevector(stride, stride, 0, 1, 2, 3, 0, 1, 2, 3);
            // Held in registers across the rows, which the stores might otherwise alias.
            const CellWeigher weigher{table.texels, table.row_bytes, table.slice_bytes};
            constexpr std::size_t run = 16;
            std::size_t corners[run];
            // The cell's weights along red, green and blue, and the pixel's alpha.
            alignas(32) float weights[run * 4];
            const auto cells = [&](const unsigned char* in,
                                   std::size_t count) TALVOREN_INLINE_BODY {
                // Two pixels at a time: one vector load of their texels, their cells in eight
                // lanes through cube_lanes' arithmetic.
                for (std::size_t i = 0; i < count; i += 2) {
                    const float* texel = reinterpret_cast<const float*>(in) + i * 4;
                    const lanes8 texels = __builtin_bit_cast(
                        lanes8, i + 1 < count ? _mm256_loadu_ps(texel)
                                              : _mm256_zextps128_ps256(_mm_loadu_ps(texel)));
                    ints8 low;
                    lanes8 weight;
                    cube_lanes_into(texels, size, low, weight);
                    const ints8 offsets = low * strides;
                    corners[i] = std::size_t{static_cast<unsigned>(offsets[0])} +
                                 static_cast<unsigned>(offsets[1]) +
                                 static_cast<unsigned>(offsets[2]);
                    corners[i + 1] = std::size_t{static_cast<unsigned>(offsets[4])} +
                                     static_cast<unsigned>(offsets[5]) +
                                     static_cast<unsigned>(offsets[6]);
                    const lanes8 kept =
                        __builtin_shufflevector(weight, texels, 0, 1, 2, 11, 4, 5, 6, 15);
                    std::memcpy(weights + i * 4, &kept, sizeof kept);
                }
            };
            // The run's pixels weighed, two at a time; store(pixel, two pixels' vector).
            const auto weigh = [&](std::size_t count, const auto& store) TALVOREN_INLINE_BODY {
                std::size_t i = 0;
                for (; i + 2 <= count; i += 2) {
                    const __m256 first = weigher.planes(corners[i], weights + i * 4);
                    const __m256 second = weigher.planes(corners[i + 1], weights + i * 4 + 4);
                    store(i, weigher.two(first, second, _mm256_load_ps(weights + i * 4)));
                }
                return i;
            };
            for (std::size_t j = 0; j < to.rows; ++j) {
                const unsigned char* in = from.row(j);
                unsigned char* out = to.row(j);
                const bool streamed = reinterpret_cast<std::uintptr_t>(out) % 32 == 0;
                for (std::size_t first = 0; first < to.columns; first += run) {
                    const std::size_t count = min(run, to.columns - first);
                    cells(in + first * sizeof(float4), count);
                    float* const at = reinterpret_cast<float*>(out) + first * 4;
                    const std::size_t done =
                        streamed
                            ? weigh(count,
                                    [&](std::size_t i, __m256 value) TALVOREN_INLINE_BODY {
                                        _mm256_stream_ps(at + i * 4, value);
                                    })
                            : weigh(count, [&](std::size_t i, __m256 value) TALVOREN_INLINE_BODY {
                                  _mm256_storeu_ps(at + i * 4, value);
                              });
                    if (done < count) {
                        // The odd one: weigh_cell and its last step alone.
                        const float* weight = weights + done * 4;
                        lanes4 value = lanes(weigh_cell(
                            table.texels + corners[done], sizeof(float4), table.row_bytes,
                            table.slice_bytes, weight[0], weight[1], weight[2]));
                        value[3] = weight[3];
                        std::memcpy(at + done * 4, &value, sizeof value);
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
