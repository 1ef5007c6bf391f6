#include "kernels/device/block_copy.h"
#include "kernels/device/pixel.h"
#include "talvoren/gpu/device_prelude.h"

using talvoren::device::BlockFetch;
using talvoren::device::BlockStore;
using talvoren::device::copied_block_rows;
using talvoren::device::for_pixels_in;
using talvoren::device::texture2d;

// 0 source, 1 destination; grid: the destination. Equal extents copy texel for texel (NaN and
// infinity included); otherwise each destination pixel samples the source at its own normalised
// centre, so half the size averages each 2 x 2 block.
extern "C" __global__ void kernel_talvoren_pass(texture2d<float4> source,
                                                texture2d<float4> destination) {
    if (copied_block_rows(source, destination)) {
        return;
    }
    const BlockFetch<> read_source(source, destination);
    const BlockStore store(destination);
    for_pixels_in(destination,
                  [&](int2 p) TALVOREN_INLINE_BODY { store(read_source(p.x, p.y), p.x, p.y); });
}
TALVOREN_REGISTER_KERNEL(kernel_talvoren_pass)
