#include "talvoren/gpu/device_prelude.h"

// The bloom emitter: the light above a soft threshold, amplified and weighed by the inverse
// mask (see film_bloom_kernel.cu for the whole bloom).

#include "kernels/device/pixel.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::gain;
using talvoren::device::light;
using talvoren::device::luminance;
using talvoren::device::scale3;
using talvoren::device::texture2d;

namespace {

// Share of the glow that large emitting areas keep.
constexpr float inverse_mask_floor = 0.5f;

}  // namespace

// Emission: the part of the light above the threshold, through a soft knee of width falloff.
// A NaN threshold emits nothing; a NaN or negative falloff is a hard knee.
// 0 source; 1 destination; 2 threshold (luminance); 3 falloff.
extern "C" __global__ void kernel_glowUpperThreshold(texture2d<float4> source,
                                                     texture2d<float4> destination, float threshold,
                                                     float falloff) {
    const BlockFetch<> read_source(source, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 c = light(read_source(p.x, p.y));
        const float y = luminance(c);
        const float excess = y - threshold > 0.0f ? y - threshold : 0.0f;
        const float knee = gain(falloff);
        const float emitted = knee > 0.0f ? excess * excess / (excess + knee) : excess;
        const float share = emitted > 0.0f ? emitted / y : 0.0f;
        store(make_float4(c.x * share, c.y * share, c.z * share, 1.0f), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_glowUpperThreshold)

// The glow times `brightness`; a NaN or negative gain gives no glow, and the result stays within
// the half-float range, so later blurs never meet infinities. Works in place.
// 0 source; 1 destination; 2 brightness.
extern "C" __global__ void kernel_glowBrightness(texture2d<float4> source,
                                                 texture2d<float4> destination, float brightness) {
    const BlockFetch<> read_source(source, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 glow = read_source(p.x, p.y);
        store(light(scale3(glow, gain(brightness))), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_glowBrightness)

// The glow weighed by the inverse mask: floor + (1 - floor) x mask. A NaN mask counts as 0.
// Works in place. 0 source; 1 destination; 2 inverse_mask (its red channel).
extern "C" __global__ void kernel_glowBlendInverseMask(texture2d<float4> source,
                                                       texture2d<float4> destination,
                                                       texture2d<float4> inverse_mask) {
    const BlockFetch<> read_source(source, destination);
    const BlockFetch<> read_inverse_mask(inverse_mask, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 glow = read_source(p.x, p.y);
        const float mask = __saturatef(read_inverse_mask(p.x, p.y).x);
        store(scale3(glow, inverse_mask_floor + (1.0f - inverse_mask_floor) * mask), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_glowBlendInverseMask)
