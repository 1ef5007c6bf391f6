#include "talvoren/gpu/device_prelude.h"

#include "kernels/device/pixel.h"

using talvoren::device::BlockRead;
using talvoren::device::BlockStore;
using talvoren::device::for_pixels_in;
using talvoren::device::luminance;
using talvoren::device::mirror_index;
using talvoren::device::same_extent;
using talvoren::device::texture2d;

// The edge strength of a softened image: the luminance gradient (central differences over one
// texel each side), times the width in texels an edge spans and its strength, saturated to
// 0..1. Grey out, alpha 1.
//   source: the softened image; destination: the edge image, same extent expected (the source
//   is read at the destination's pixel, mirrored at the edges)
//   edge_width: texels an edge spans; edge_strength: gain
#if !defined(__CUDACC__)
namespace {

// The luminance of the source texels a block's gradients read (its pixels and a ring of one
// around them, mirrored at the edges), each found once instead of once per neighbour that
// reads it. For blocks up to 32 x 32 pixels.
class BlockLuminance {
  public:
    static constexpr int largest_block = 32;

    __device__ bool fill(const BlockRead& texels, int w, int h) {
        if (blockDim.x > largest_block || blockDim.y > largest_block) {
            return false;
        }
        x0_ = static_cast<int>(blockIdx.x * blockDim.x) - 1;
        y0_ = static_cast<int>(blockIdx.y * blockDim.y) - 1;
        const int columns = static_cast<int>(blockDim.x) + 2;
        const int rows = static_cast<int>(blockDim.y) + 2;
        for (int j = 0; j < rows; ++j) {
            const int y = mirror_index(y0_ + j, h);
            for (int i = 0; i < columns; ++i) {
                lum_[j][i] = luminance(texels(mirror_index(x0_ + i, w), y));
            }
        }
        return true;
    }

    // (x, y) within one texel of the block.
    __device__ float at(int x, int y) const { return lum_[y - y0_][x - x0_]; }

  private:
    int x0_ = 0;
    int y0_ = 0;
    float lum_[largest_block + 2][largest_block + 2];
};

}  // namespace
#endif

extern "C" __global__ void kernel_derivative_edges(texture2d<float4> source,
                                                   texture2d<float4> destination, float edge_width,
                                                   float edge_strength) {
    const BlockRead texels_of_source(source);
    const BlockStore store(destination);
    const int w = static_cast<int>(source.width);
    const int h = static_cast<int>(source.height);
#if !defined(__CUDACC__)
    // On the cpu the block's first thread runs all its pixels (see for_thread_pixels); with one
    // extent every read lies within one texel of the block.
    BlockLuminance block_luminance;
    const bool first_thread = threadIdx.x == 0 && threadIdx.y == 0 && threadIdx.z == 0;
    const bool tiled = first_thread && same_extent(source, destination) &&
                       block_luminance.fill(texels_of_source, w, h);
#endif
    for_pixels_in(destination, [&](int2 p) TALVOREN_INLINE_BODY {
        const int x = min(p.x, w - 1);
        const int y = min(p.y, h - 1);
        const auto lum = [&](int i, int j) TALVOREN_INLINE_BODY {
#if !defined(__CUDACC__)
            if (tiled) {
                return block_luminance.at(i, j);
            }
#endif
            return luminance(texels_of_source(mirror_index(i, w), mirror_index(j, h)));
        };
        const float gx = 0.5f * (lum(x + 1, y) - lum(x - 1, y));
        const float gy = 0.5f * (lum(x, y + 1) - lum(x, y - 1));
        // NaN (from non-finite texels) saturates to 0, +inf to 1.
        const float edge = __saturatef(edge_width * edge_strength * sqrtf(gx * gx + gy * gy));
        store(make_float4(edge, edge, edge, 1.0f), p.x, p.y);
    });
}
TALVOREN_REGISTER_KERNEL(kernel_derivative_edges)
