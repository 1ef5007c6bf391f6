#pragma once

// The device-side twin of the host's 1D texture record (kernels take it by value); see
// texture2d.h. One-dimensional textures are one row of a 2D array, never half-stored and always
// point-sampled.

#include "talvoren/gpu/device_prelude.h"

namespace talvoren::device {

template <typename T = float4>
struct texture1d {
    unsigned long long dispatch_slot;
    cudaTextureObject_t texture;
    cudaSurfaceObject_t surface;
    unsigned long long width;
    bool normalized;

    __device__ bool contains(int x) const {
        return x >= 0 && static_cast<unsigned long long>(x) < width;
    }

    // The normalised coordinate of the centre of texel x.
    __device__ float normalized_at(int x) const {
        return (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
    }

    // The texel x; it must be inside.
    __device__ T read(int x) const {
        return surf2Dread<T>(surface, x * static_cast<int>(sizeof(T)), 0);
    }

    __device__ void write(const T& value, int x) const {
        surf2Dwrite(value, surface, x * static_cast<int>(sizeof(T)), 0);
    }

    // The nearest texel to normalised u, with mirror addressing.
    __device__ T sample(float u) const { return tex2D<T>(texture, u, 0.5f); }
};

}  // namespace talvoren::device
