#include "talvoren/gpu/device_prelude.h"

// The cpu's copies of a block a row at a time: between two float textures of one extent and one
// storage, and between a float texture and a linear buffer of RGBA floats.
#pragma once

#include "kernels/device/block_prefetch.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace detail {

// Copies `count` half channels, each NaN of any sign and payload as the canonical one, which a
// read and write of the texel make of it; every other half as it is. A select per channel, so
// that the loop runs in vector registers.
__device__ inline void copy_halves(unsigned short* out, const unsigned short* in,
                                   std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned short h = in[i];
        out[i] = (h & 0x7fffu) > 0x7c00u ? static_cast<unsigned short>(0x7fffu) : h;
    }
}

// This thread's block of `texture`, clipped to its extent: the texels, the block's first column
// and row, its columns and rows (none for a block wholly outside).
struct BlockRows {
    DirectTexels texels;
    std::size_t x0 = 0;
    std::size_t y0 = 0;
    std::size_t columns = 0;
    std::size_t rows = 0;

    __device__ explicit BlockRows(const texture2d<float4>& texture) : texels(texture) {
        const unsigned long long x = static_cast<unsigned long long>(blockIdx.x) * blockDim.x;
        const unsigned long long y = static_cast<unsigned long long>(blockIdx.y) * blockDim.y;
        if (x < texture.width && y < texture.height) {
            x0 = static_cast<std::size_t>(x);
            y0 = static_cast<std::size_t>(y);
            columns = min(static_cast<unsigned long long>(blockDim.x), texture.width - x);
            rows = min(static_cast<unsigned long long>(blockDim.y), texture.height - y);
        }
    }

    // Whether this thread may do the work of its whole block.
    __device__ static bool first_thread() {
        return gpu::device::block_paths && threadIdx.x == 0 && threadIdx.y == 0 && threadIdx.z == 0;
    }

    // The first texel of the block's row j.
    __device__ unsigned char* row(std::size_t j) const {
        const std::size_t texel = texels.half ? sizeof(ushort4) : sizeof(float4);
        return texels.texels + (y0 + j) * texels.row_bytes + x0 * texel;
    }
};

// For the block's first thread while the block paths are on, with a float source and a float
// destination of the same extent, both seen in memory: takes the block, asks for its rows, runs
// body(from, to) over them and gives true. False, the block untouched, anywhere else. A body
// that streams its stores past the caches asks for the source's rows alone (FetchDestination
// false): the destination's lines fetched would only be overwritten.
template <bool FetchDestination = true, typename Body>
__device__ inline bool with_float_block_rows(const texture2d<float4>& destination,
                                             const texture2d<float4>& source, const Body& body) {
    if (!BlockRows::first_thread() || !same_extent(source, destination) || source.half ||
        destination.half) {
        return false;
    }
    const BlockRows from(source);
    const BlockRows to(destination);
    if (from.texels.texels == nullptr || to.texels.texels == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    if constexpr (FetchDestination) {
        prefetch_pass(destination, source);
    } else {
        prefetch_block(source);
    }
    body(from, to);
    return true;
}

}  // namespace detail
#endif

// On the cpu, while the block paths are on, the block's first thread copies the block's texels
// of `source` into `destination` a row at a time and ends the block: true then. The texels come
// out as reading and writing each gives them: floats bit for bit, halves too except that every
// NaN becomes the canonical one. False on a GPU and wherever the per-pixel code must run: the
// extents or the storage differ, or a surface is not seen whole.
__device__ inline bool copied_block_rows(const texture2d<float4>& source,
                                         const texture2d<float4>& destination) {
#if defined(__CUDACC__)
    return false;
#else
    if (!detail::BlockRows::first_thread() || !same_extent(source, destination) ||
        source.half != destination.half) {
        return false;
    }
    const detail::BlockRows from(source);
    const detail::BlockRows to(destination);
    if (from.texels.texels == nullptr || to.texels.texels == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    for (std::size_t j = 0; j < to.rows; ++j) {
        if (source.half) {
            detail::copy_halves(reinterpret_cast<unsigned short*>(to.row(j)),
                                reinterpret_cast<const unsigned short*>(from.row(j)),
                                to.columns * 4);
        } else {
            std::memmove(to.row(j), from.row(j), to.columns * sizeof(float4));
        }
    }
    return true;
#endif
}

// The same for a buffer (rows of destination.width texels) into `destination`, the texels as the
// per-pixel store gives them: floats bit for bit, halves converted alike.
__device__ inline bool copied_buffer_rows(const float4* source,
                                          const texture2d<float4>& destination) {
#if defined(__CUDACC__)
    return false;
#else
    if (!detail::BlockRows::first_thread()) {
        return false;
    }
    const detail::BlockRows to(destination);
    if (to.texels.texels == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    // The buffer's rows of the block, asked for at once (the runner asks for the texture's).
    prefetch_rows(source + to.y0 * destination.width + to.x0, destination.width * sizeof(float4),
                  static_cast<long>(to.rows), to.columns * sizeof(float4));
    for (std::size_t j = 0; j < to.rows; ++j) {
        const float4* in = source + (to.y0 + j) * destination.width + to.x0;
        unsigned char* out = to.row(j);
        if (destination.half) {
            for (std::size_t i = 0; i < to.columns; ++i) {
                const ushort4 bits = half4_from_float4(in[i]);
                std::memcpy(out + i * sizeof bits, &bits, sizeof bits);
            }
        } else {
            std::memcpy(out, in, to.columns * sizeof(float4));
        }
    }
    return true;
#endif
}

// And for `source` into a buffer (rows of source.width texels), as the per-pixel read gives the
// texels.
__device__ inline bool copied_texture_rows(const texture2d<float4>& source, float4* destination) {
#if defined(__CUDACC__)
    return false;
#else
    if (!detail::BlockRows::first_thread()) {
        return false;
    }
    const detail::BlockRows from(source);
    if (from.texels.texels == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    for (std::size_t j = 0; j < from.rows; ++j) {
        const unsigned char* in = from.row(j);
        float4* out = destination + (from.y0 + j) * source.width + from.x0;
        if (source.half) {
            for (std::size_t i = 0; i < from.columns; ++i) {
                ushort4 bits;
                std::memcpy(&bits, in + i * sizeof bits, sizeof bits);
                out[i] = float4_from_half4(bits);
            }
        } else {
            std::memcpy(out, in, from.columns * sizeof(float4));
        }
    }
    return true;
#endif
}

}  // namespace talvoren::device
