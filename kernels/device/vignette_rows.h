#include "talvoren/gpu/device_prelude.h"

// The vignette's fall-off: the gain of a destination pixel, one pixel at a time as a GPU takes
// it and on the cpu a block's rows four columns at a time, with the same operations in the same
// order, so both give the same bits. Its exp2 is series_exp2, whose one value and four lanes
// agree on the cpu where the C library's exp2f is a call per value.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "kernels/device/block_copy.h"
#include "kernels/device/block_prefetch.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"
#include "kernels/device/series_exp2.h"
#include "kernels/device/working_space.h"

namespace talvoren::device {

// The fall-off of the launch: the mix at a destination pixel, from its column and the row's
// offset, the same arithmetic on every path.
struct VignetteShape {
    float scale_x;
    float scale_y;
    float centre_x;
    float centre_y;
    float inner_edge;
    float per_feather;
    float working_stops;
    float opacity;

    __device__ VignetteShape(float2 centre, float inner, float outer, float exposure, float ratio,
                             float opacity_, int source_width, float2 frame_low, float2 frame_high,
                             const texture2d<float4>& source,
                             const texture2d<float4>& destination) {
        // The frame in source pixels, for its aspect and diagonal.
        const float2 span = make_float2(frame_high.x - frame_low.x, frame_high.y - frame_low.y);
        const float frame_width = static_cast<float>(source_width) * span.x;
        const float frame_height = static_cast<float>(source.height) * span.y;
        const float half_diagonal =
            0.5f * sqrtf(frame_width * frame_width + frame_height * frame_height);
        const float stretch = exp2f(0.5f * ratio);
        // From destination pixels to half diagonals along each axis, and the centre in
        // destination pixels (measured from pixel centres, so a centred shape is exactly mirror
        // symmetric).
        const float dest_width = static_cast<float>(destination.width);
        const float dest_height = static_cast<float>(destination.height);
        scale_x = static_cast<float>(source_width) / dest_width / (stretch * half_diagonal);
        scale_y = static_cast<float>(source.height) / dest_height * stretch / half_diagonal;
        centre_x = (frame_low.x + centre.x * span.x) * dest_width;
        centre_y = (frame_low.y + centre.y * span.y) * dest_height;
        inner_edge = inner;
        per_feather = 1.0f / (outer - inner);
        // Stops of light as stops of working values (1 / 2.4), from the working space's own law.
        working_stops = exposure * log2f(working_from_linear(2.0f));
        opacity = opacity_;
    }

    // Row y's distance from the centre, in half diagonals.
    __device__ __forceinline__ float across(int y) const {
        return (static_cast<float>(y) + 0.5f - centre_y) * scale_y;
    }

    // The mix at column x (a float, or four columns in vector lanes) of a row dy from the
    // centre.
    template <typename T>
    __device__ __forceinline__ T mix(const T& x, float dy) const {
        const T dx = (x + 0.5f - centre_x) * scale_x;
        const T r = sqrt_of(dx * dx + dy * dy);
        const T t = saturate_of((r - inner_edge) * per_feather);
        const T w = t * t * (3.0f - 2.0f * t);
        return 1.0f + opacity * (series_exp2(working_stops * w) - 1.0f);
    }

    // The texel under a mix: the source's where the mix is exactly 1, bit for bit (a signalling
    // NaN too), else its colour scaled; alpha passes through.
    __device__ __forceinline__ static float4 vignetted(const float4& in, float mix) {
        return mix == 1.0f ? in : make_float4(in.x * mix, in.y * mix, in.z * mix, in.w);
    }
};

// On the cpu, while the block paths are on, the block's first thread vignettes its block a row
// at a time, texels straight from memory, and ends the block: true then. False on a GPU and
// where the per-pixel code must run (a source of another extent, half texels, a surface not
// seen whole).
__device__ inline bool vignetted_block_rows(const texture2d<float4>& source,
                                            const texture2d<float4>& destination,
                                            const VignetteShape& shape) {
#if defined(__CUDACC__)
    (void)source, (void)destination, (void)shape;
    return false;
#else
    if (!detail::BlockRows::first_thread() || !same_extent(source, destination) || source.half ||
        destination.half) {
        return false;
    }
    const detail::BlockRows from(source);
    const detail::BlockRows to(destination);
    if (from.texels.texels == nullptr || to.texels.texels == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    // The destination's lines are not asked for: its rows stream past the caches where they can.
    prefetch_block(source);
    using detail::lanes4;
    // Two texels' channels: the colour of each under its mix, alpha and a mix of exactly 1
    // kept as vignetted() keeps them.
    typedef float lanes8 __attribute__((vector_size(32)));
    const auto two = [](unsigned char* out, const unsigned char* in, const lanes4& mix, auto first,
                        bool streamed) TALVOREN_INLINE_BODY {
        constexpr int a = decltype(first)::value;
        const lanes4 one = lanes4{} + 1.0f;
        // [m a, m a, m a, 1, m b, m b, m b, 1]
        const lanes8 by = __builtin_shufflevector(mix, one, a, a, a, 4, a + 1, a + 1, a + 1, 4);
        lanes8 texels;
        std::memcpy(&texels, in, sizeof texels);
        const lanes8 scaled = texels * by;
        const lanes8 value = by == 1.0f ? texels : scaled;
        if (!streamed) {
            std::memcpy(out, &value, sizeof value);
            return;
        }
#if defined(__AVX__)
        _mm256_stream_ps(reinterpret_cast<float*>(out), __builtin_bit_cast(__m256, value));
#else
        _mm_stream_ps(reinterpret_cast<float*>(out),
                      _mm_setr_ps(value[0], value[1], value[2], value[3]));
        _mm_stream_ps(reinterpret_cast<float*>(out) + 4,
                      _mm_setr_ps(value[4], value[5], value[6], value[7]));
#endif
    };
    // A run of a row's mixes first, four columns at a time in vector lanes, then its texels:
    // the mixes' long chains of arithmetic side by side, apart from the texels' reads.
    constexpr std::size_t run = 16;
    lanes4 mixes[run / 4];
    for (std::size_t j = 0; j < to.rows; ++j) {
        const unsigned char* in = from.row(j);
        unsigned char* out = to.row(j);
        const float dy = shape.across(static_cast<int>(to.y0 + j));
        // Two texels' stores stream where they are aligned as a stream wants them.
        const bool streamed = reinterpret_cast<std::uintptr_t>(out) % 32 == 0;
        for (std::size_t first = 0; first < to.columns; first += run) {
            const std::size_t count = min(run, to.columns - first);
            for (std::size_t i = 0; i < count; i += 4) {
                const float x = static_cast<float>(static_cast<int>(to.x0 + first + i));
                mixes[i / 4] = shape.mix(lanes4{x, x + 1.0f, x + 2.0f, x + 3.0f}, dy);
            }
            std::size_t i = 0;
            for (; i + 4 <= count; i += 4) {
                const std::size_t at = (first + i) * sizeof(float4);
                two(out + at, in + at, mixes[i / 4], std::integral_constant<int, 0>{}, streamed);
                two(out + at + 2 * sizeof(float4), in + at + 2 * sizeof(float4), mixes[i / 4],
                    std::integral_constant<int, 2>{}, streamed);
            }
            for (; i < count; ++i) {
                const std::size_t at = (first + i) * sizeof(float4);
                lanes4 texel;
                std::memcpy(&texel, in + at, sizeof texel);
                const float4 value =
                    VignetteShape::vignetted(detail::from_lanes(texel), mixes[i / 4][i % 4]);
                std::memcpy(out + at, &value, sizeof value);
            }
        }
    }
    _mm_sfence();
    return true;
#endif
}

}  // namespace talvoren::device
