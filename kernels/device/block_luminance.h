#include "talvoren/gpu/device_prelude.h"

// The luminance of source texels that neighbouring pixels read, for gradients over one texel each
// side.
#pragma once

#include "kernels/device/pixel.h"

namespace talvoren::device {

// luminance(texels(i, j)) with i and j mirrored into the source. On the cpu, while the block
// paths are on, the block's first thread (which runs the block's pixels, see for_thread_pixels)
// finds the luminance of the texels the block's pixels read, itself and a ring of one around it,
// once each instead of once per neighbour that reads it: for a same-extent destination and
// blocks up to 32 x 32 pixels.
class BlockLuminance {
  public:
    __device__ BlockLuminance(const BlockRead& texels, const texture2d<float4>& source,
                              const texture2d<float4>& destination)
        : texels_(texels),
          width_(static_cast<int>(source.width)),
          height_(static_cast<int>(source.height)) {
#if !defined(__CUDACC__)
        const bool first_thread = threadIdx.x == 0 && threadIdx.y == 0 && threadIdx.z == 0;
        tiled_ =
            gpu::device::block_paths && first_thread && same_extent(source, destination) && fill();
#else
        (void)destination;
#endif
    }

    // (i, j) within one texel of a pixel of the block inside the destination.
    __device__ __forceinline__ float operator()(int i, int j) const {
#if !defined(__CUDACC__)
        if (tiled_) {
            return luminance_[j - y0_][i - x0_];
        }
#endif
        return luminance(texels_(mirror_index(i, width_), mirror_index(j, height_)));
    }

  private:
    const BlockRead& texels_;
    int width_;
    int height_;

#if !defined(__CUDACC__)
    static constexpr int largest_block = 32;

    __device__ bool fill() {
        if (blockDim.x > largest_block || blockDim.y > largest_block) {
            return false;
        }
        x0_ = static_cast<int>(blockIdx.x * blockDim.x) - 1;
        y0_ = static_cast<int>(blockIdx.y * blockDim.y) - 1;
        const int columns = static_cast<int>(blockDim.x) + 2;
        const int rows = static_cast<int>(blockDim.y) + 2;
        for (int j = 0; j < rows; ++j) {
            const int y = mirror_index(y0_ + j, height_);
            for (int i = 0; i < columns; ++i) {
                luminance_[j][i] = luminance(texels_(mirror_index(x0_ + i, width_), y));
            }
        }
        return true;
    }

    bool tiled_ = false;
    int x0_ = 0;
    int y0_ = 0;
    float luminance_[largest_block + 2][largest_block + 2];
#endif
};

}  // namespace talvoren::device
