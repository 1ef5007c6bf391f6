#include "kernels/device/block_convolve.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::convolved_block;
using talvoren::device::for_thread_pixels;
using talvoren::device::mirror_index;

namespace {

// Edge modes: 0 repeats the edge pixel, 1 mirrors the channel at its edges, anything else
// treats what lies outside as 0.
__device__ float tap(const float* channel, int width, int height, int x, int y, int edge_mode) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        if (edge_mode == 0) {
            x = min(max(x, 0), width - 1);
            y = min(max(y, 0), height - 1);
        } else if (edge_mode == 1) {
            x = mirror_index(x, width);
            y = mirror_index(y, height);
        } else {
            return 0.0f;
        }
    }
    return channel[y * width + x];
}

__device__ void convolve(const float* input, float* output, int width, int height,
                         const float* weights, int count, int edge_mode, int dx, int dy) {
    for_thread_pixels([&](int2 p) TALVOREN_INLINE_BODY {
        if (p.x >= width || p.y >= height) {
            return;
        }
        const int centre = count / 2;
        float sum = 0.0f;
        for (int k = 0; k < count; ++k) {
            const int offset = k - centre;
            sum += weights[k] *
                   tap(input, width, height, p.x + offset * dx, p.y + offset * dy, edge_mode);
        }
        output[p.y * width + p.x] = sum;
    });
}

}  // namespace

// 0 input channel; 1 output channel; 2 width, 3 height: the channel's; 4 weights (odd count,
// centred); 5 count; 6 edge_mode; 7 channel (its index). Grid: the channel's size.
extern "C" __global__ void kernel_convolve_horizontal(const float* input, float* output, int width,
                                                      int height, const float* weights, int count,
                                                      int edge_mode, int /*channel*/) {
    // On the cpu the block's first thread may convolve the whole block at once.
    if (convolved_block<true>(input, output, width, height, weights, count, edge_mode)) {
        return;
    }
    convolve(input, output, width, height, weights, count, edge_mode, 1, 0);
}
TALVOREN_REGISTER_KERNEL(kernel_convolve_horizontal)

extern "C" __global__ void kernel_convolve_vertical(const float* input, float* output, int width,
                                                    int height, const float* weights, int count,
                                                    int edge_mode, int /*channel*/) {
    if (convolved_block<false>(input, output, width, height, weights, count, edge_mode)) {
        return;
    }
    convolve(input, output, width, height, weights, count, edge_mode, 0, 1);
}
TALVOREN_REGISTER_KERNEL(kernel_convolve_vertical)
