#include "talvoren/gpu/device_prelude.h"

// Per-pixel helpers shared by the image kernels of the bloom path, the blurs and the morphology.
#pragma once

#include "talvoren/gpu/kernels/cuda/texel.h"
#include "talvoren/gpu/kernels/cuda/texture2d.h"

namespace talvoren::device {

// The pixel this thread computes.
__device__ inline int2 thread_pixel() {
    return make_int2(static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x),
                     static_cast<int>(blockIdx.y * blockDim.y + threadIdx.y));
}

// Runs body(p) for this thread's pixel p. The cpu runner calls the threads of a block one after
// another, so there the block's first thread runs it for the pixels of all of them, in their
// order, with threadIdx set as for each, and the runner skips the rest: one kernel call per
// block instead of one per pixel, with the arguments at hand across the loop.
template <typename Body>
__device__ __forceinline__ void for_thread_pixels(const Body& body) {
#if defined(__CUDACC__)
    body(thread_pixel());
#else
    const uint3 first = threadIdx;
    if (first.x != 0 || first.y != 0 || first.z != 0) {
        body(thread_pixel());
        return;
    }
    for (unsigned z = 0; z < blockDim.z; ++z) {
        for (unsigned y = 0; y < blockDim.y; ++y) {
            for (unsigned x = 0; x < blockDim.x; ++x) {
                threadIdx = uint3{x, y, z};
                body(thread_pixel());
            }
        }
    }
    gpu::device::block_done = true;
#endif
}

__device__ inline bool same_extent(const texture2d<float4>& a, const texture2d<float4>& b) {
    return a.width == b.width && a.height == b.height;
}

// The source at the destination's pixel (x, y): the texel itself when both have one extent,
// else the source filtered at the pixel's normalised centre. Forced inline: a float4 returned
// from a call comes back in two halves through memory.
__device__ __forceinline__ float4 fetch_at(const texture2d<float4>& source,
                                           const texture2d<float4>& destination, int x, int y) {
    if (same_extent(source, destination)) {
        return source.read(x, y);
    }
    const float2 uv = destination.normalized_at(x, y);
    return source.sample(uv.x, uv.y);
}

// Index i folded into [0, n) as the samplers' mirror addressing does.
__device__ inline int mirror_index(int i, int n) {
    if (i >= 0 && i < n) {
        return i;
    }
    const int period = 2 * n;
    int m = i % period;
    m = m < 0 ? m + period : m;
    return m < n ? m : period - 1 - m;
}

// Rec. 709 luminance.
__device__ inline float luminance(const float3& c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

__device__ inline float luminance(const float4& c) {
    return luminance(make_float3(c.x, c.y, c.z));
}

__device__ inline float4 scale3(const float4& c, float s) {
    return make_float4(c.x * s, c.y * s, c.z * s, c.w);
}

// Largest finite half float: the glow textures store halves.
constexpr float light_limit = 65504.0f;

// A channel as light: NaN becomes 0, negatives become 0, +inf becomes the half-float maximum.
__device__ inline float light(float v) {
    return v > 0.0f ? min(v, light_limit) : 0.0f;
}

__device__ inline float4 light(const float4& c) {
    return make_float4(light(c.x), light(c.y), light(c.z), light(c.w));
}

// A gain or amount: NaN and negatives become 0, +inf the half-float maximum.
__device__ inline float gain(float v) {
    return light(v);
}

}  // namespace talvoren::device
