#include "talvoren/gpu/device_prelude.h"

// Reads and writes of the voxels of a float 3D texture, resolved once per block on the cpu: the
// lookup tables' kernels read eight source voxels for every voxel they write.
#pragma once

#include "kernels/device/pixel.h"
#include "talvoren/gpu/kernels/cuda/texel.h"
#include "talvoren/gpu/kernels/cuda/texture3d.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
// The cpu's writes of a float cube seen whole, each voxel stored from vector lanes (see
// DirectVoxels::write).
struct FloatVoxelWrites {
    unsigned char* texels;
    std::size_t row_bytes;
    std::size_t slice_bytes;

    __device__ __forceinline__ void write(const float4& value, int x, int y, int z) const {
        const detail::lanes4 texel = detail::lanes(value);
        std::memcpy(texels + static_cast<std::size_t>(z) * slice_bytes +
                        static_cast<std::size_t>(y) * row_bytes +
                        static_cast<std::size_t>(x) * sizeof(float4),
                    &texel, sizeof texel);
    }
};

// The cpu's direct access to the voxels of a float cube whose surface it sees whole. Null voxels
// when it does not, or when the block paths are off.
struct DirectVoxels {
    unsigned char* texels = nullptr;
    std::size_t row_bytes = 0;
    std::size_t slice_bytes = 0;
    bool half = false;

    __device__ explicit DirectVoxels(const texture3d<float4>& texture) : half(texture.half) {
        if (!gpu::device::block_paths) {
            return;
        }
        const cudacpu::SurfaceView* view = gpu::device::surface_view(texture.surface);
        const long texel_bytes = half ? sizeof(ushort4) : sizeof(float4);
        if (view != nullptr &&
            static_cast<unsigned long long>(view->row_bytes / texel_bytes) >= texture.width &&
            static_cast<unsigned long long>(view->height) >= texture.height &&
            static_cast<unsigned long long>(view->depth) >= texture.depth) {
            texels = view->texels;
            row_bytes = static_cast<std::size_t>(view->row_bytes);
            slice_bytes = view->slice_bytes;
        }
    }

    __device__ __forceinline__ unsigned char* at(int x, int y, int z) const {
        return texels + static_cast<std::size_t>(z) * slice_bytes +
               static_cast<std::size_t>(y) * row_bytes +
               static_cast<std::size_t>(x) * (half ? sizeof(ushort4) : sizeof(float4));
    }

    __device__ __forceinline__ float4 read(int x, int y, int z) const {
        if (half) {
            ushort4 bits;
            std::memcpy(&bits, at(x, y, z), sizeof bits);
            return float4_from_half4(bits);
        }
        float4 value;
        std::memcpy(&value, at(x, y, z), sizeof value);
        return value;
    }

    __device__ __forceinline__ void write(const float4& value, int x, int y, int z) const {
        if (half) {
            const ushort4 bits = half4_from_float4(value);
            std::memcpy(at(x, y, z), &bits, sizeof bits);
            return;
        }
        // Stored from vector lanes: a float4 just built sits in four stores of its own, which a
        // 16-byte copy of it would wait for.
        const detail::lanes4 texel = detail::lanes(value);
        std::memcpy(at(x, y, z), &texel, sizeof texel);
    }
};
#endif

// texture.read(x, y, z) and texture.write(value, x, y, z) for voxels inside the cube, directly
// on the cpu while the block paths are on.
class CubeTexels {
  public:
    __device__ explicit CubeTexels(const texture3d<float4>& texture)
        : texture_(texture)
#if !defined(__CUDACC__)
          ,
          direct_(texture)
#endif
    {
    }

    __device__ __forceinline__ float4 read(int x, int y, int z) const {
#if !defined(__CUDACC__)
        if (direct_.texels != nullptr) {
            return direct_.read(x, y, z);
        }
#endif
        return texture_.read(x, y, z);
    }

    __device__ __forceinline__ void write(const float4& value, int x, int y, int z) const {
#if !defined(__CUDACC__)
        if (direct_.texels != nullptr) {
            direct_.write(value, x, y, z);
            return;
        }
#endif
        texture_.write(value, x, y, z);
    }

#if !defined(__CUDACC__)
    __device__ const DirectVoxels& direct() const {
        return direct_;
    }
#endif

  private:
    const texture3d<float4>& texture_;
#if !defined(__CUDACC__)
    DirectVoxels direct_;
#endif
};

#if !defined(__CUDACC__)
// The cpu's reads of a float cube seen whole, with nothing left to decide per voxel.
struct FloatVoxels {
    const unsigned char* texels;
    std::size_t row_bytes;
    std::size_t slice_bytes;

    __device__ __forceinline__ float4 read(int x, int y, int z) const {
        float4 value;
        std::memcpy(&value,
                    texels + static_cast<std::size_t>(z) * slice_bytes +
                        static_cast<std::size_t>(y) * row_bytes +
                        static_cast<std::size_t>(x) * sizeof(float4),
                    sizeof value);
        return value;
    }
};
#endif

// body(voxels) with voxels the quickest reader of `table`'s voxels (read(x, y, z) as CubeTexels
// has it): on the cpu, while the block paths are on, a float cube's voxels straight from memory;
// else `table` itself.
template <typename Body>
__device__ __forceinline__ decltype(auto) with_voxels(const CubeTexels& table, const Body& body) {
#if !defined(__CUDACC__)
    const DirectVoxels& direct = table.direct();
    if (direct.texels != nullptr && !direct.half) {
        return body(FloatVoxels{direct.texels, direct.row_bytes, direct.slice_bytes});
    }
#endif
    return body(table);
}

// The same for writes (write(value, x, y, z) as CubeTexels has it): each loop over a float
// cube's voxels then has its own stores, without the texture's write beside them, which kept
// every value in memory for both.
template <typename Body>
__device__ __forceinline__ decltype(auto) with_voxel_writes(const CubeTexels& table,
                                                            const Body& body) {
#if !defined(__CUDACC__)
    const DirectVoxels& direct = table.direct();
    if (direct.texels != nullptr && !direct.half) {
        return body(FloatVoxelWrites{direct.texels, direct.row_bytes, direct.slice_bytes});
    }
#endif
    return body(table);
}

// Runs body(x, y, z) for this thread's texel of a cube. On the cpu, while the block paths are
// on, the block's first thread runs the block's texels a row at a time, in the threads' order,
// without a thread index per texel (the bodies use none).
template <typename Body>
__device__ __forceinline__ void for_texels_in(const texture3d<float4>& cube, const Body& body) {
#if !defined(__CUDACC__)
    if (gpu::device::block_paths && threadIdx.x == 0 && threadIdx.y == 0 && threadIdx.z == 0 &&
        blockDim.z == 1) {
        gpu::device::block_done = true;
        const unsigned long long x0 = static_cast<unsigned long long>(blockIdx.x) * blockDim.x;
        const unsigned long long y0 = static_cast<unsigned long long>(blockIdx.y) * blockDim.y;
        const int z = static_cast<int>(blockIdx.z);
        if (x0 >= cube.width || y0 >= cube.height || !cube.contains(0, 0, z)) {
            return;
        }
        const int x1 = static_cast<int>(min(x0 + blockDim.x, cube.width));
        const int y1 = static_cast<int>(min(y0 + blockDim.y, cube.height));
        for (int y = static_cast<int>(y0); y < y1; ++y) {
            for (int x = static_cast<int>(x0); x < x1; ++x) {
                body(x, y, z);
            }
        }
        return;
    }
#endif
    const int z = static_cast<int>(blockIdx.z);
    for_thread_pixels([&](int2 p) TALVOREN_INLINE_BODY {
        if (cube.contains(p.x, p.y, z)) {
            body(p.x, p.y, z);
        }
    });
}

// Into a cube: each texel the source at the colour argument 0 holds there.
template <typename Lookup>
__device__ __forceinline__ void convert_into(const texture3d<float4>& grid,
                                             const texture3d<float4>& destination,
                                             const Lookup& lookup) {
    const CubeTexels read_grid(grid);
    const CubeTexels store(destination);
    for_texels_in(destination, [&](int x, int y, int z) TALVOREN_INLINE_BODY {
        store.write(lookup(read_grid.read(x, y, z)), x, y, z);
    });
}

}  // namespace talvoren::device
