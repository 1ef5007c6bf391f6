#include "talvoren/gpu/device_prelude.h"

// The cpu's requests for the texels of a smaller texture placed somewhere in a launch's
// destination, as the pieces of a frame are: the runner asks for an argument of another extent
// at the block's rows scaled to it, which for a placed piece are the wrong ones.
#pragma once

#include "kernels/device/block_prefetch.h"
#include "kernels/device/next_block.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace detail {

// Asks for the texels of `piece` that block (bx, by) of `destination` covers, the piece's
// top-left texel lying at pixel (left, top).
__device__ inline void prefetch_placed_at(const texture2d<float4>& destination,
                                          const texture2d<float4>& piece, long left, long top,
                                          unsigned bx, unsigned by) {
    const long x0 = static_cast<long>(bx) * static_cast<long>(blockDim.x);
    const long y0 = static_cast<long>(by) * static_cast<long>(blockDim.y);
    const long x1 = min(x0 + static_cast<long>(blockDim.x), static_cast<long>(destination.width));
    const long y1 = min(y0 + static_cast<long>(blockDim.y), static_cast<long>(destination.height));
    // The block's pixels the piece covers: [a, b) x [c, d).
    const long a = max(x0, left);
    const long b = min(x1, left + static_cast<long>(piece.width));
    const long c = max(y0, top);
    const long d = min(y1, top + static_cast<long>(piece.height));
    if (a >= b || c >= d) {
        return;
    }
    const DirectTexels texels(piece);
    if (texels.texels == nullptr) {
        return;
    }
    const std::size_t texel = texels.half ? sizeof(ushort4) : sizeof(float4);
    prefetch_rows(texels.texels + static_cast<std::size_t>(c - top) * texels.row_bytes +
                      static_cast<std::size_t>(a - left) * texel,
                  texels.row_bytes, d - c, static_cast<std::size_t>(b - a) * texel);
}

}  // namespace detail
#endif

// On the cpu, while the block paths are on, the block's first thread asks at once for the texels
// of `piece` that the runner's block after the next one covers, the piece's top-left texel lying
// at pixel (left, top) of `destination`: they come in while this block and the next run, for a
// piece the runner is not to ask for itself (an unread_texture2d); a lead of one block left them
// arriving late. Nothing on a GPU, for other threads, or where that block and the piece do not
// meet.
__device__ inline void prefetch_placed_ahead(const texture2d<float4>& destination,
                                             const texture2d<float4>& piece, long left, long top) {
#if defined(__CUDACC__)
    (void)destination, (void)piece, (void)left, (void)top;
#else
    if (gpu::device::block_paths && threadIdx.x == 0 && threadIdx.y == 0 && threadIdx.z == 0) {
        const uint2 next = next_block();
        const uint2 after = next_block(next.x, next.y, gridDim.x, gridDim.y);
        detail::prefetch_placed_at(destination, piece, left, top, after.x, after.y);
    }
#endif
}

}  // namespace talvoren::device
