#include "talvoren/gpu/device_prelude.h"
#include "talvoren/gpu/kernels/cuda/texture2d.h"

using talvoren::device::texture2d;

// 0 source, 1 destination; grid: the destination. Equal extents copy texel for texel (NaN and
// infinity included); otherwise each destination pixel samples the source at its own normalised
// centre, so half the size averages each 2 x 2 block.
extern "C" __global__ void kernel_talvoren_pass(texture2d<float4> source,
                                                texture2d<float4> destination) {
    const int x = blockIdx.x * blockDim.x + threadIdx.x;
    const int y = blockIdx.y * blockDim.y + threadIdx.y;
    if (!destination.contains(x, y)) {
        return;
    }
    if (source.width == destination.width && source.height == destination.height) {
        destination.write(source.read(x, y), x, y);
        return;
    }
    const float2 at = destination.normalized_at(x, y);
    destination.write(source.sample(at.x, at.y), x, y);
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_pass)
