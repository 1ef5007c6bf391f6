#include "talvoren/gpu/device_prelude.h"

// The bloom emitter: the light above a soft threshold, amplified and weighed by the inverse
// mask (see film_bloom_kernel.cu for the whole bloom).

#include <type_traits>

#include "kernels/device/block_layers.h"
#include "kernels/device/lanes.h"
#include "kernels/device/layer_pass.h"
#include "kernels/device/pixel.h"
#include "kernels/device/prefetch_two_ahead.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::channels;
using talvoren::device::Channels;
using talvoren::device::constant;
using talvoren::device::for_pixels_in;
using talvoren::device::gain;
using talvoren::device::layer;
using talvoren::device::light_of;
using talvoren::device::luminance_of;
using talvoren::device::pixel_pass;
using talvoren::device::prefetch_pass_two_ahead;
using talvoren::device::quad_block_rows;
using talvoren::device::saturate_of;
using talvoren::device::texel_of;
using talvoren::device::texture2d;

namespace {

// Share of the glow that large emitting areas keep.
constexpr float inverse_mask_floor = 0.5f;

// The colour channels times s, alpha as it is.
template <typename T>
__device__ __forceinline__ Channels<T> scaled3(const Channels<T>& c, const T& s) {
    return {c.x * s, c.y * s, c.z * s, c.w};
}

}  // namespace

// Emission: the part of the light above the threshold, through a soft knee of width falloff.
// A NaN threshold emits nothing; a NaN or negative falloff is a hard knee.
// 0 source; 1 destination; 2 threshold (luminance); 3 falloff.
extern "C" __global__ void kernel_glowUpperThreshold(texture2d<float4> source,
                                                     texture2d<float4> destination, float threshold,
                                                     float falloff) {
    const float knee = gain(falloff);
    pixel_pass(source, destination, [&](const auto& texel) TALVOREN_INLINE_BODY {
        using T = std::remove_cvref_t<decltype(texel.x)>;
        const Channels<T> c = light_of(texel);
        const T y = luminance_of(c);
        const T excess = y - threshold > 0.0f ? y - threshold : constant<T>(0.0f);
        const T emitted = knee > 0.0f ? excess * excess / (excess + knee) : excess;
        const T share = emitted > 0.0f ? emitted / y : constant<T>(0.0f);
        return Channels<T>{c.x * share, c.y * share, c.z * share, constant<T>(1.0f)};
    });
}
TALVOREN_REGISTER_KERNEL(kernel_glowUpperThreshold)

// The glow times `brightness`; a NaN or negative gain gives no glow, and the result stays within
// the half-float range, so later blurs never meet infinities. Works in place.
// 0 source; 1 destination; 2 brightness.
extern "C" __global__ void kernel_glowBrightness(texture2d<float4> source,
                                                 texture2d<float4> destination, float brightness) {
    const float amount = gain(brightness);
    pixel_pass(source, destination, [&](const auto& glow) TALVOREN_INLINE_BODY {
        using T = std::remove_cvref_t<decltype(glow.x)>;
        return light_of(scaled3(glow, constant<T>(amount)));
    });
}
TALVOREN_REGISTER_KERNEL(kernel_glowBrightness)

// The glow weighed by the inverse mask: floor + (1 - floor) x mask. A NaN mask counts as 0.
// Works in place. 0 source; 1 destination; 2 inverse_mask (its red channel).
extern "C" __global__ void kernel_glowBlendInverseMask(texture2d<float4> source,
                                                       texture2d<float4> destination,
                                                       texture2d<float4> inverse_mask) {
    const auto weighed = [&](const auto& glow, const auto& mask_texel) TALVOREN_INLINE_BODY {
        const auto mask = saturate_of(mask_texel.x);
        return scaled3(glow, inverse_mask_floor + (1.0f - inverse_mask_floor) * mask);
    };
    prefetch_pass_two_ahead(destination, source, inverse_mask);
    if (quad_block_rows(destination, weighed, layer(source), layer(inverse_mask))) {
        return;
    }
    const BlockFetch<> read_source(source, destination);
    const BlockFetch<> read_inverse_mask(inverse_mask, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        store(texel_of(
                  weighed(channels(read_source(p.x, p.y)), channels(read_inverse_mask(p.x, p.y)))),
              p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_glowBlendInverseMask)
