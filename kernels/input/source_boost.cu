#include "kernels/device/pixel.h"
#include "kernels/device/working_space.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::linear_from_working;
using talvoren::device::luminance;
using talvoren::device::texture2d;
using talvoren::device::working_from_linear;

namespace {

// Contrast about the working-space mid grey, whose position the midtone point moves.
__device__ float contrast_curve(float v, float contrast, float midtone) {
    const float pivot = 0.5f + midtone;
    return pivot + (v - pivot) * (1.0f + contrast);
}

}  // namespace

// 0 source; 1 destination; 2 compensation (exposure, in stops); 3 contrast (-1..1); 4 midtone
// (point, -0.5..0.5); 5 color_contrast (0..1: how far the contrast acts on each channel rather
// than on luminance alone); 6 color_boost (-1..1: saturation); 7 developer (on). Grid: the
// destination.
extern "C" __global__ void kernel_talvoren_source_boost(texture2d<float4> source,
                                                        texture2d<float4> destination,
                                                        float compensation, float contrast,
                                                        float midtone, float color_contrast,
                                                        float color_boost, bool developer) {
    const BlockFetch<> read_source(source, destination);
    const BlockStore store(destination);
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const float4 in = read_source(p.x, p.y);
        if (compensation == 0.0f && !developer) {
            store(in, p.x, p.y);
            return;
        }
        const float exposure = exp2f(compensation);
        float3 light = linear_from_working(in);
        light = make_float3(light.x * exposure, light.y * exposure, light.z * exposure);
        if (!developer) {
            store(working_from_linear(light, in.w), p.x, p.y);
            return;
        }
        const float4 v = working_from_linear(light, in.w);
        const float luma = working_from_linear(luminance(light));
        const float luma_out = contrast_curve(luma, contrast, midtone);
        // Each channel either follows the curve itself or keeps its distance from the grey.
        const auto develop = [&](float c) {
            const float per_channel = contrast_curve(c, contrast, midtone);
            const float luma_only = luma_out + (c - luma);
            return luma_only + (per_channel - luma_only) * color_contrast;
        };
        float3 out = make_float3(develop(v.x), develop(v.y), develop(v.z));
        const float boost = 1.0f + color_boost;
        out = make_float3(luma_out + (out.x - luma_out) * boost,
                          luma_out + (out.y - luma_out) * boost,
                          luma_out + (out.z - luma_out) * boost);
        store(make_float4(out.x, out.y, out.z, in.w), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_source_boost)
