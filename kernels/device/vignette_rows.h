#include "talvoren/gpu/device_prelude.h"

// The vignette's fall-off: the gain of a destination pixel, one pixel at a time as a GPU takes
// it and on the cpu a block's rows four columns at a time, with the same operations in the same
// order, so both give the same bits.
#pragma once

#include <cstring>

#include "kernels/device/block_copy.h"
#include "kernels/device/block_prefetch.h"
#include "kernels/device/lanes.h"
#include "kernels/device/pixel.h"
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
        return 1.0f + opacity * (exp2_of(working_stops * w) - 1.0f);
    }
};

// On the cpu, while the block paths are on, the block's first thread vignettes its block a row
// at a time, texels straight from memory, and ends the block: true then. False on a GPU and
// where the per-pixel code must run (a source of another extent, half texels, a surface not
// seen whole).
template <typename Vignetted>
__device__ inline bool vignetted_block_rows(const texture2d<float4>& source,
                                            const texture2d<float4>& destination,
                                            const VignetteShape& shape,
                                            const Vignetted& vignetted) {
#if defined(__CUDACC__)
    (void)source, (void)destination, (void)shape, (void)vignetted;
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
    prefetch_pass(destination, source);
    using detail::lanes4;
    // Four columns at a time, in vector lanes.
    for (std::size_t j = 0; j < to.rows; ++j) {
        const unsigned char* in = from.row(j);
        unsigned char* out = to.row(j);
        const float dy = shape.across(static_cast<int>(to.y0 + j));
        for (std::size_t i = 0; i < to.columns; i += 4) {
            const float x = static_cast<float>(static_cast<int>(to.x0 + i));
            const lanes4 column = {x, x + 1.0f, x + 2.0f, x + 3.0f};
            const lanes4 mix = shape.mix(column, dy);
            const std::size_t count = min(static_cast<std::size_t>(4), to.columns - i);
            for (std::size_t k = 0; k < count; ++k) {
                lanes4 texel;
                std::memcpy(&texel, in + (i + k) * sizeof(float4), sizeof texel);
                const float4 value = vignetted(detail::from_lanes(texel), mix[k]);
                std::memcpy(out + (i + k) * sizeof(float4), &value, sizeof value);
            }
        }
    }
    return true;
#endif
}

}  // namespace talvoren::device
