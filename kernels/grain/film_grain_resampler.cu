#include "talvoren/gpu/device_prelude.h"

// The film grain laid over the softened frame, pixel by pixel, in place.
//
// Each pixel takes the grain texture (drawn at the film's canvas size) at its own position,
// magnified `size` times about the frame's centre: larger grain for a larger Size. Grain shows
// by exposure: how much a pixel gets follows the tone range its luminance falls in, shadows
// alone up to 0.15, midtones alone from 0.35 to 0.65, highlights alone from 0.85, with smooth
// crossings (grain_noise.cuh), times the amount's level and a strength of 0.1. The grain is
// added to the colour channels; it has mean 0, so the frame's mean stays where it was in every
// tone range. The gate mask's luminance (saturated, NaN 0) is the grain's coverage: where it is
// 0 the pixel stays as softened, bit for bit. A pixel reads only itself, so a NaN or an infinity
// stays in its own channel and spoils nothing around it; a NaN luminance counts as black for
// the amplitude. Alpha is kept.
//
// The _8bit twin reads a grain texture coded into 0..255 (point-sampled).

#include <type_traits>

#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"
#include "kernels/device/sampled_rows.h"
#include "kernels/grain/grain_noise.cuh"

using talvoren::device::BlockFetch;
using talvoren::device::BlockRead;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::half_sampled_rows;
using talvoren::device::luminance;
using talvoren::device::prefetch_pass;
using talvoren::device::prefetch_sampled_rows;
using talvoren::device::texture2d;
using talvoren::device::grain::amplitude_at;
using talvoren::device::grain::decode;
using talvoren::device::grain::lay;
using talvoren::device::grain::lay_row;

namespace {

// The grain texture's coordinates for pixel (x, y): magnified `size` times about the centre.
// A size that is not positive and finite (NaN included) is 1.
__device__ inline float2 grain_position(const texture2d<float4>& destination, int x, int y,
                                        float size) {
    const float zoom = size > 0.0f && size < 1.0e6f ? size : 1.0f;
    const float2 uv = destination.normalized_at(x, y);
    return make_float2(0.5f + (uv.x - 0.5f) / zoom, 0.5f + (uv.y - 0.5f) / zoom);
}

// The grain's colour from a texel of either grain texture.
__device__ inline float3 grain_colour(const float4& g) {
    return make_float3(g.x, g.y, g.z);
}
__device__ inline float3 grain_colour(const uchar4& g) {
    return decode(g);
}

// Both kernels: the grain of a float or an 8-bit texture laid over the frame.
template <class GrainTexel>
__device__ inline void lay_grain(const texture2d<float4>& source,
                                 const texture2d<float4>& destination,
                                 const texture2d<GrainTexel>& grain, float size, float amount,
                                 float shadows, float midtones, float highlights,
                                 const texture2d<float4>& overscan_mask) {
    prefetch_pass(destination, source);
    const auto position = [&](int x, int y) TALVOREN_INLINE_BODY {
        return grain_position(destination, x, y, size);
    };
    prefetch_sampled_rows(grain, destination, position);
    const BlockRead read_frame(source);
    const BlockFetch<> gate_mask(overscan_mask, destination);
    const BlockStore store(destination);
    if constexpr (std::is_same_v<GrainTexel, float4>) {
        // A mask of one texel (the fallback's white, say) reads alike at every pixel.
        const bool one_texel_mask = overscan_mask.width == 1 && overscan_mask.height == 1;
        // On the cpu the block's first thread may lay a half grain texture a row at a time.
        if (half_sampled_rows(
                grain, destination, position, [&](int x0, int y, int columns, const float4* g) {
                    const auto coverage = [&](int x) TALVOREN_INLINE_BODY {
                        return __saturatef(luminance(gate_mask(x, y)));
                    };
                    const float row_coverage = one_texel_mask ? coverage(x0) : 0.0f;
                    lay_row<talvoren::device::widest_block_row>(
                        read_frame, store, x0, y, columns, amount, shadows, midtones, highlights,
                        [&](int i) { return grain_colour(g[i]); },
                        [&](int i) { return one_texel_mask ? row_coverage : coverage(x0 + i); });
                })) {
            return;
        }
    }
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 s = read_frame(p.x, p.y);
        const float gate = __saturatef(luminance(gate_mask(p.x, p.y)));
        const float2 at = grain_position(destination, p.x, p.y, size);
        const float a = gate * amplitude_at(s, amount, shadows, midtones, highlights);
        store(lay(s, grain_colour(grain.sample(at.x, at.y)), a), p.x, p.y);
    });
}

}  // namespace

// The frame with its grain.
//   0 source: the softened frame; 1 destination: the same texture, written in place
//   2 grain: the grain texture; 3 size: its magnification
//   4 amount, 5 shadows, 6 midtones, 7 highlights: levels (NaN and negatives 0)
//   8 overscan_mask: the gate mask, stretched over the frame; its luminance is the coverage
extern "C" __global__ void kernel_film_grain_resampler(texture2d<float4> source,
                                                       texture2d<float4> destination,
                                                       texture2d<float4> grain, float size,
                                                       float amount, float shadows, float midtones,
                                                       float highlights,
                                                       texture2d<float4> overscan_mask) {
    lay_grain(source, destination, grain, size, amount, shadows, midtones, highlights,
              overscan_mask);
}
TALVOREN_REGISTER_KERNEL(kernel_film_grain_resampler)

// The same with an rgba8 grain texture.
//   the arguments of kernel_film_grain_resampler
extern "C" __global__ void kernel_film_grain_resampler_8bit(texture2d<float4> source,
                                                            texture2d<float4> destination,
                                                            texture2d<uchar4> grain, float size,
                                                            float amount, float shadows,
                                                            float midtones, float highlights,
                                                            texture2d<float4> overscan_mask) {
    lay_grain(source, destination, grain, size, amount, shadows, midtones, highlights,
              overscan_mask);
}
TALVOREN_REGISTER_KERNEL(kernel_film_grain_resampler_8bit)
