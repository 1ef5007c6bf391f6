#include "talvoren/gpu/device_prelude.h"

// The cpu's requests for a block's rows ahead of their use. A block's rows are short runs far
// apart in memory, which the processor does not fetch ahead by itself: asked for all at once,
// they arrive together instead of one after another.
#pragma once

#include <cstddef>

#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
// `rows` runs of `run_bytes` from `first`, `row_bytes` apart.
template <bool ForWrite = false>
__device__ inline void prefetch_rows(const void* first, std::size_t row_bytes, long rows,
                                     std::size_t run_bytes) {
    const auto* at = static_cast<const unsigned char*>(first);
    for (long j = 0; j < rows; ++j, at += row_bytes) {
        for (std::size_t b = 0; b < run_bytes; b += 64) {
            __builtin_prefetch(at + b, ForWrite ? 1 : 0);
        }
        // The run's last line, when it does not start on one.
        if (run_bytes > 0) {
            __builtin_prefetch(at + run_bytes - 1, ForWrite ? 1 : 0);
        }
    }
}

namespace detail {

// Asks for the texels of `texture` (of the launch's extent, seen whole) under block (bx, by).
template <bool ForWrite>
__device__ inline void prefetch_block_at(const texture2d<float4>& texture, unsigned bx,
                                         unsigned by) {
    const unsigned long long x0 = static_cast<unsigned long long>(bx) * blockDim.x;
    const unsigned long long y0 = static_cast<unsigned long long>(by) * blockDim.y;
    if (x0 >= texture.width || y0 >= texture.height) {
        return;
    }
    const DirectTexels texels(texture);
    if (texels.texels == nullptr) {
        return;
    }
    const std::size_t texel = texels.half ? sizeof(ushort4) : sizeof(float4);
    const unsigned long long columns =
        min(static_cast<unsigned long long>(blockDim.x), texture.width - x0);
    const unsigned long long rows =
        min(static_cast<unsigned long long>(blockDim.y), texture.height - y0);
    prefetch_rows<ForWrite>(texels.texels + y0 * texels.row_bytes + x0 * texel, texels.row_bytes,
                            static_cast<long>(rows), static_cast<std::size_t>(columns) * texel);
}

}  // namespace detail
#endif

// On the cpu, while the block paths are on, the block's first thread asks for the block's
// texels of `texture` (a texture of the launch's extent, seen whole); nothing on a GPU.
template <bool ForWrite = false>
__device__ inline void prefetch_block(const texture2d<float4>& texture) {
#if defined(__CUDACC__)
    (void)texture;
#else
    if (!gpu::device::block_paths || threadIdx.x != 0 || threadIdx.y != 0 || threadIdx.z != 0) {
        return;
    }
    detail::prefetch_block_at<ForWrite>(texture, blockIdx.x, blockIdx.y);
#endif
}

// The same for the textures a kernel reads at the destination's pixels and the one it writes.
template <typename... Sources>
__device__ inline void prefetch_pass(const texture2d<float4>& destination,
                                     const Sources&... sources) {
    (
        [&] {
            if (same_extent(sources, destination)) {
                prefetch_block(sources);
            }
        }(),
        ...);
    prefetch_block<true>(destination);
}

}  // namespace talvoren::device
