#include "talvoren/gpu/device_prelude.h"

// The cpu's block-at-once split of a texture into one channel's buffer and merge of it back,
// for a buffer of the texture's own extent: the texels read and written directly, the coding's
// constants worked out once for the block.
#pragma once

#include "kernels/device/channel_coding.h"
#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
namespace block_channels {

// The block's first column and row, and its columns and rows inside width x height (none for a
// block wholly outside).
struct BlockSpan {
    int x0 = 0;
    int y0 = 0;
    int columns = 0;
    int rows = 0;

    __device__ BlockSpan(int width, int height) {
        const long x = static_cast<long>(blockIdx.x) * blockDim.x;
        const long y = static_cast<long>(blockIdx.y) * blockDim.y;
        if (x < width && y < height) {
            x0 = static_cast<int>(x);
            y0 = static_cast<int>(y);
            columns = static_cast<int>(min(static_cast<long>(blockDim.x), width - x));
            rows = static_cast<int>(min(static_cast<long>(blockDim.y), height - y));
        }
    }
};

__device__ inline bool first_thread() {
    return gpu::device::block_paths && threadIdx.x == 0 && threadIdx.y == 0 && threadIdx.z == 0 &&
           blockDim.z == 1;
}

}  // namespace block_channels
#endif

// On the cpu, while the block paths are on, the block's first thread writes the block's pixels
// of a buffer of the source's extent and ends the block: true then. False under nvcc and
// wherever the per-pixel code must run (another extent, a surface not seen whole).
__device__ inline bool split_block(const texture2d<float4>& source, float* channel_buffer,
                                   int width, int height, int channel, const ChannelCoding& code) {
#if defined(__CUDACC__)
    (void)source, (void)channel_buffer, (void)width, (void)height, (void)channel, (void)code;
    return false;
#else
    if (!block_channels::first_thread() || width <= 0 || height <= 0 ||
        static_cast<unsigned long long>(width) != source.width ||
        static_cast<unsigned long long>(height) != source.height) {
        return false;
    }
    const DirectTexels texels(source);
    if (texels.texels == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    const block_channels::BlockSpan span(width, height);
    for (int j = 0; j < span.rows; ++j) {
        const int y = span.y0 + j;
        float* out = channel_buffer + static_cast<long>(y) * width;
        for (int x = span.x0; x < span.x0 + span.columns; ++x) {
            out[x] = code(channel_of(texels.read(x, y), channel));
        }
    }
    return true;
#endif
}

// The same for the merge of a buffer of the destination's extent into its channel.
__device__ inline bool merge_block(const texture2d<float4>& destination,
                                   const float* channel_buffer, int width, int height, int channel,
                                   const ChannelCoding& code) {
#if defined(__CUDACC__)
    (void)destination, (void)channel_buffer, (void)width, (void)height, (void)channel, (void)code;
    return false;
#else
    if (!block_channels::first_thread() || width <= 0 || height <= 0 ||
        static_cast<unsigned long long>(width) != destination.width ||
        static_cast<unsigned long long>(height) != destination.height) {
        return false;
    }
    const DirectTexels texels(destination);
    if (texels.texels == nullptr) {
        return false;
    }
    gpu::device::block_done = true;
    const block_channels::BlockSpan span(width, height);
    for (int j = 0; j < span.rows; ++j) {
        const int y = span.y0 + j;
        const float* in = channel_buffer + static_cast<long>(y) * width;
        for (int x = span.x0; x < span.x0 + span.columns; ++x) {
            texels.write(with_channel(texels.read(x, y), channel, code(in[x])), x, y);
        }
    }
    return true;
#endif
}

}  // namespace talvoren::device
