#include "talvoren/gpu/device_prelude.h"

// The cpu's requests for the texels of a picture laid over a frame, upright or upside down: the
// runner asks for an argument of another extent at the block's rows scaled to it, and for one of
// the frame's extent at the block's own rows, which for a placed or flipped picture are the
// wrong ones.
#pragma once

#include "kernels/device/block_prefetch.h"
#include "kernels/device/next_block.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// On the cpu, while the block paths are on, the block's first thread asks at once for the texels
// of `picture` under the block the runner takes after this one, the picture's top-left texel at
// pixel (left, top) of `destination`, its rows read from the last when `flip`: they come in while
// this block runs. Nothing on a GPU, for other threads, or where that block and the picture do
// not meet.
__device__ inline void prefetch_picture_next(const texture2d<float4>& destination,
                                             const texture2d<float4>& picture, long left, long top,
                                             bool flip) {
#if defined(__CUDACC__)
    (void)destination, (void)picture, (void)left, (void)top, (void)flip;
#else
    if (!gpu::device::block_paths || threadIdx.x != 0 || threadIdx.y != 0 || threadIdx.z != 0) {
        return;
    }
    const uint2 next = next_block();
    const long x0 = static_cast<long>(next.x) * static_cast<long>(blockDim.x);
    const long y0 = static_cast<long>(next.y) * static_cast<long>(blockDim.y);
    const long x1 = min(x0 + static_cast<long>(blockDim.x), static_cast<long>(destination.width));
    const long y1 = min(y0 + static_cast<long>(blockDim.y), static_cast<long>(destination.height));
    const long height = static_cast<long>(picture.height);
    // The block's pixels the picture covers: [a, b) x [c, d).
    const long a = max(x0, left);
    const long b = min(x1, left + static_cast<long>(picture.width));
    const long c = max(y0, top);
    const long d = min(y1, top + height);
    if (a >= b || c >= d) {
        return;
    }
    const DirectTexels texels(picture);
    if (texels.texels == nullptr) {
        return;
    }
    // Upside down, rows c .. d - 1 read the picture's rows height - (d - top) .. height - 1 -
    // (c - top).
    const long first = flip ? height - (d - top) : c - top;
    const std::size_t texel = texels.half ? sizeof(ushort4) : sizeof(float4);
    prefetch_rows(texels.texels + static_cast<std::size_t>(first) * texels.row_bytes +
                      static_cast<std::size_t>(a - left) * texel,
                  texels.row_bytes, d - c, static_cast<std::size_t>(b - a) * texel);
#endif
}

}  // namespace talvoren::device
