#include "talvoren/gpu/device_prelude.h"

// The cpu's requests for the rows of the block the runner takes after the next one, for passes
// whose blocks take less time than their rows take to come in: the runner asks for the next
// block's rows only.
#pragma once

#include "kernels/device/block_prefetch.h"
#include "kernels/device/next_block.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

// On the cpu, while the block paths are on, the block's first thread asks for the rows of the
// block after the next one of the sources of the destination's extent, and of the destination
// for writing; nothing on a GPU.
template <typename... Sources>
__device__ inline void prefetch_pass_two_ahead(const texture2d<float4>& destination,
                                               const Sources&... sources) {
#if defined(__CUDACC__)
    (void)destination, ((void)sources, ...);
#else
    if (!gpu::device::block_paths || threadIdx.x != 0 || threadIdx.y != 0 || threadIdx.z != 0) {
        return;
    }
    const uint2 next = next_block();
    const uint2 after = next_block(next.x, next.y, gridDim.x, gridDim.y);
    (
        [&] {
            if (same_extent(sources, destination)) {
                detail::prefetch_block_at<false>(sources, after.x, after.y);
            }
        }(),
        ...);
    detail::prefetch_block_at<true>(destination, after.x, after.y);
#endif
}

}  // namespace talvoren::device
