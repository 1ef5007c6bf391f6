#pragma once

// The device-side twin of the host's 3D texture record (kernels take it by value); see
// texture2d.h. Half-stored textures are filtered trilinearly in software.

#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/texel.h"

namespace talvoren::device {

template <typename T = float4>
struct texture3d {
    unsigned long long dispatch_slot;
    cudaTextureObject_t texture;
    cudaSurfaceObject_t surface;
    unsigned long long width;
    unsigned long long height;
    unsigned long long depth;
    bool normalized;
    bool half;
    unsigned long long element_size;

    __device__ bool contains(int x, int y, int z) const {
        return x >= 0 && y >= 0 && z >= 0 && static_cast<unsigned long long>(x) < width &&
               static_cast<unsigned long long>(y) < height &&
               static_cast<unsigned long long>(z) < depth;
    }

    // The normalised coordinates of the centre of voxel (x, y, z).
    __device__ float3 normalized_at(int x, int y, int z) const {
        return make_float3((static_cast<float>(x) + 0.5f) / static_cast<float>(width),
                           (static_cast<float>(y) + 0.5f) / static_cast<float>(height),
                           (static_cast<float>(z) + 0.5f) / static_cast<float>(depth));
    }

    // The texel at voxel (x, y, z), unfiltered; the voxel must be inside.
    __device__ T read(int x, int y, int z) const {
        return surf3Dread<T>(surface, x * static_cast<int>(sizeof(T)), y, z);
    }

    // Writes the texel at voxel (x, y, z); the voxel must be inside.
    __device__ void write(const T& value, int x, int y, int z) const {
        surf3Dwrite(value, surface, x * static_cast<int>(sizeof(T)), y, z);
    }

    // The texture at normalised (u, v, w), with mirror addressing; floats are filtered
    // trilinearly, integer texels point-sampled.
    __device__ T sample(float u, float v, float w) const { return tex3D<T>(texture, u, v, w); }
};

template <>
__device__ inline float4 texture3d<float4>::read(int x, int y, int z) const {
    if (half) {
        return float4_from_half4(
            surf3Dread<ushort4>(surface, x * static_cast<int>(sizeof(ushort4)), y, z));
    }
    return surf3Dread<float4>(surface, x * static_cast<int>(sizeof(float4)), y, z);
}

template <>
__device__ inline void texture3d<float4>::write(const float4& value, int x, int y, int z) const {
    if (half) {
        surf3Dwrite(half4_from_float4(value), surface, x * static_cast<int>(sizeof(ushort4)), y, z);
        return;
    }
    surf3Dwrite(value, surface, x * static_cast<int>(sizeof(float4)), y, z);
}

template <>
__device__ inline float4 texture3d<float4>::sample(float u, float v, float w) const {
    if (!half) {
        return tex3D<float4>(texture, u, v, w);
    }
    const filter_span across = filter_span_at(u, static_cast<float>(width));
    const filter_span down = filter_span_at(v, static_cast<float>(height));
    const filter_span deep = filter_span_at(w, static_cast<float>(depth));
    const auto texel = [this](float s, float t, float r) {
        return float4_from_half4(tex3D<ushort4>(texture, s, t, r));
    };
    const auto layer = [&](float r) {
        const float4 top = lerp4(texel(across.first, down.first, r),
                                 texel(across.second, down.first, r), across.weight);
        const float4 bottom = lerp4(texel(across.first, down.second, r),
                                    texel(across.second, down.second, r), across.weight);
        return lerp4(top, bottom, down.weight);
    };
    return lerp4(layer(deep.first), layer(deep.second), deep.weight);
}

}  // namespace talvoren::device
