#include "talvoren/gpu/device_prelude.h"

#include "kernels/device/block_copy.h"
#include "kernels/device/layer_pass.h"
#include "kernels/device/pixel.h"

using talvoren::device::copied_block_rows;
using talvoren::device::pixel_pass;
using talvoren::device::texture2d;

// 0 source, 1 destination; grid: the destination. Equal extents copy texel for texel (NaN and
// infinity included); otherwise each destination pixel samples the source at its own normalised
// centre, so half the size averages each 2 x 2 block.
extern "C" __global__ void kernel_talvoren_pass(texture2d<float4> source,
                                                texture2d<float4> destination) {
    if (copied_block_rows(source, destination)) {
        return;
    }
    // Between storages (a float frame into a half-stored one) and between extents (a float frame
    // halved), four pixels at once on the cpu: the filtered reads are the sampler's own.
    pixel_pass<true>(source, destination,
                     [](const auto& texel) TALVOREN_INLINE_BODY { return texel; });
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_pass)
