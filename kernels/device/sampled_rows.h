#include "talvoren/gpu/device_prelude.h"

// The cpu's filtered reads of a texture of any extent at a block's pixels, where the point each
// pixel reads is a separable map of it: position(x, y) gives normalised coordinates whose first
// depends on x alone and whose second on y alone (a scale and an offset per axis, say). The
// texture may be larger than the launch (a texture drawn at another resolution), which the runner
// asks for no texels of ahead.
#pragma once

#include <cstring>
#include <type_traits>

#if !defined(__CUDACC__) && defined(__F16C__) && defined(__AVX__)
#include <immintrin.h>
#endif

#include "kernels/device/block_prefetch.h"
#include "kernels/device/block_rows.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// On the cpu, while the block paths are on, the block's first thread asks for the texel rows its
// pixel rows read of `texture` (the filter's two each) over the columns its pixels read; nothing
// on a GPU.
template <typename Texel, typename Position>
__device__ inline void prefetch_sampled_rows(const texture2d<Texel>& texture,
                                             const texture2d<float4>& destination,
                                             const Position& position) {
#if defined(__CUDACC__)
    (void)texture, (void)destination, (void)position;
#else
    if (!gpu::device::block_paths || threadIdx.x != 0 || threadIdx.y != 0 || threadIdx.z != 0) {
        return;
    }
    const int x0 = static_cast<int>(blockIdx.x * blockDim.x);
    const int y0 = static_cast<int>(blockIdx.y * blockDim.y);
    const cudacpu::SurfaceView* view = gpu::device::surface_view(texture.surface);
    if (!destination.contains(x0, y0) || view == nullptr || view->row_bytes <= 0 ||
        texture.width == 0 || texture.height == 0) {
        return;
    }
    const long texel = std::is_same_v<Texel, float4> && texture.half
                           ? static_cast<long>(sizeof(ushort4))
                           : static_cast<long>(sizeof(Texel));
    const long width = static_cast<long>(
        min(texture.width, static_cast<unsigned long long>(view->row_bytes / texel)));
    const long height =
        static_cast<long>(min(texture.height, static_cast<unsigned long long>(view->height)));
    const int x1 =
        static_cast<int>(min(static_cast<unsigned long long>(x0) + blockDim.x, destination.width)) -
        1;
    const int rows =
        static_cast<int>(min(static_cast<unsigned long long>(blockDim.y), destination.height - y0));
    // The texel at or left of (above) a position, within the texture; none for positions that
    // are not numbers or far off.
    const auto index = [](float at, long extent, long& i) {
        const float t = at * static_cast<float>(extent) - 0.5f;
        if (!(fabsf(t) < 4194304.0f)) {
            return false;
        }
        i = max(0L, min(static_cast<long>(floorf(t)), extent - 1));
        return true;
    };
    long left = 0;
    long right = 0;
    if (!index(position(x0, y0).x, width, left) || !index(position(x1, y0).x, width, right)) {
        return;
    }
    if (right < left) {
        const long first = right;
        right = left;
        left = first;
    }
    right = min(right + 1, width - 1);
    const std::size_t run = static_cast<std::size_t>(right - left + 1) * texel;
    long last = -1;
    for (int j = 0; j < rows; ++j) {
        long top = 0;
        if (!index(position(x0, y0 + j).y, height, top)) {
            continue;
        }
        for (long r = max(top, last + 1); r <= min(top + 1, height - 1); ++r) {
            prefetch_rows(view->texels + r * view->row_bytes + left * texel, 0, 1, run);
            last = r;
        }
    }
#endif
}

#if !defined(__CUDACC__) && defined(__F16C__) && defined(__AVX__)
// lerp4(lerp4(t0, t1, across), lerp4(b0, b1, across), down) for the half texel pair t0 t1 at `at`
// and the pair b0 b1 one row below, with the texels as the one-texel conversion gives them (NaN
// the canonical one): both pairs converted at once and both rows' lerps in one register.
__device__ __forceinline__ float4 half_bilinear(const unsigned char* at, std::size_t below,
                                                float across, float down) {
    __m256 top = _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    __m256 bottom = _mm256_cvtph_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + below)));
    const __m256 top_nan = _mm256_cmp_ps(top, top, _CMP_UNORD_Q);
    const __m256 bottom_nan = _mm256_cmp_ps(bottom, bottom, _CMP_UNORD_Q);
    if (_mm256_movemask_ps(_mm256_or_ps(top_nan, bottom_nan)) != 0) {  // rare
        const __m256 canonical = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
        top = _mm256_blendv_ps(top, canonical, top_nan);
        bottom = _mm256_blendv_ps(bottom, canonical, bottom_nan);
    }
    // The left texels of both rows, and the right ones.
    const __m256 left = _mm256_permute2f128_ps(top, bottom, 0x20);
    const __m256 right = _mm256_permute2f128_ps(top, bottom, 0x31);
    const __m256 rows =
        _mm256_add_ps(left, _mm256_mul_ps(_mm256_sub_ps(right, left), _mm256_set1_ps(across)));
    const __m128 upper = _mm256_castps256_ps128(rows);
    const __m128 lower = _mm256_extractf128_ps(rows, 1);
    return __builtin_bit_cast(
        float4, _mm_add_ps(upper, _mm_mul_ps(_mm_sub_ps(lower, upper), _mm_set1_ps(down))));
}
#endif

// On the cpu, while the block paths are on, the block's first thread reads a half-stored
// `texture` at its pixels a row at a time: the filter's columns and their weights are the same in
// every row of the block and a row's texel rows and weight the same for all its pixels, so each
// is found once, and the texels come straight from the texture. The arithmetic is
// texture2d::sample's; a read that leaves the texture (its edges, positions that are not numbers)
// takes sample() itself. row(x0, y, columns, texels) for each of the block's rows inside
// `destination`, with its first column x0, its columns inside the destination and the reads at
// pixels (x0 + i, y), and true; false on a GPU, for other textures and blocks, and for the
// block's other threads.
template <typename Position, typename Row>
__device__ inline bool half_sampled_rows(const texture2d<float4>& texture,
                                         const texture2d<float4>& destination,
                                         const Position& position, const Row& row) {
#if defined(__CUDACC__)
    (void)texture, (void)destination, (void)position, (void)row;
    return false;
#else
    namespace sampling = cudacpu::sampling;
    constexpr int widest = widest_block_row;
    if (!gpu::device::block_paths || !texture.half || threadIdx.x != 0 || threadIdx.y != 0 ||
        threadIdx.z != 0 || blockDim.z != 1 || blockDim.x > static_cast<unsigned>(widest)) {
        return false;
    }
    const cudacpu::TextureView* view = gpu::device::texture_view(texture.texture);
    if (view == nullptr || view->dimensions != 2 || view->channels != 4 ||
        view->channel_bytes != 2 || view->axis[0].scale != static_cast<float>(view->axis[0].n) ||
        view->axis[1].scale != static_cast<float>(view->axis[1].n)) {
        return false;
    }
    gpu::device::block_done = true;
    const int x0 = static_cast<int>(blockIdx.x * blockDim.x);
    const int y0 = static_cast<int>(blockIdx.y * blockDim.y);
    if (!destination.contains(x0, y0)) {
        return true;
    }
    const int columns =
        static_cast<int>(min(static_cast<unsigned long long>(blockDim.x), destination.width - x0));
    const int rows =
        static_cast<int>(min(static_cast<unsigned long long>(blockDim.y), destination.height - y0));
    constexpr float exact_range = 4194304.0f;  // 2^22, as sample() has it
    // A texel coordinate's left (top) texel and the weight of the next one; false where the
    // filter's two texels are not both on the texture.
    const auto tap = [](float t, long n, long& first, float& weight) {
        if (!(fabsf(t) < exact_range)) {
            return false;
        }
        const float lower = floorf(t);
        first = static_cast<long>(lower);
        weight = t - lower;
        return first >= 0 && first + 1 < n;
    };
    const unsigned char* column_texel[widest];
    float across[widest];
    bool column_on_texture[widest];
    for (int i = 0; i < columns; ++i) {
        const float u = position(x0 + i, y0).x;
        long column = 0;
        column_on_texture[i] =
            tap(u * static_cast<float>(texture.width) - 0.5f, view->axis[0].n, column, across[i]);
        column_texel[i] =
            column_on_texture[i] ? sampling::texel_at(*view, column, 0, 0) : view->texels;
    }
    const auto load = [](const unsigned char* p) __attribute__((always_inline)) {
        ushort4 bits;
        std::memcpy(&bits, p, sizeof bits);
        return float4_from_half4(bits);
    };
    const std::size_t next = view->texel_bytes;
    const std::size_t below = view->row_bytes;
    float4 texels[widest];
    for (int j = 0; j < rows; ++j) {
        const int y = y0 + j;
        const float v = position(x0, y).y;
        long top = 0;
        float down = 0.0f;
        const bool row_on_texture =
            tap(v * static_cast<float>(texture.height) - 0.5f, view->axis[1].n, top, down);
        const std::size_t row_offset = row_on_texture ? static_cast<std::size_t>(top) * below : 0;
        for (int i = 0; i < columns; ++i) {
            if (row_on_texture && column_on_texture[i]) {
                const unsigned char* at = column_texel[i] + row_offset;
#if defined(__F16C__) && defined(__AVX__)
                if (next == sizeof(ushort4)) {
                    texels[i] = half_bilinear(at, below, across[i], down);
                    continue;
                }
#endif
                const float4 upper = lerp4(load(at), load(at + next), across[i]);
                const float4 lower = lerp4(load(at + below), load(at + below + next), across[i]);
                texels[i] = lerp4(upper, lower, down);
            } else {
                const float2 at = position(x0 + i, y);
                texels[i] = texture.sample(at.x, at.y);
            }
        }
        row(x0, y, columns, static_cast<const float4*>(texels));
    }
    return true;
#endif
}

}  // namespace talvoren::device
