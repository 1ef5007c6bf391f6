#include "talvoren/gpu/device_prelude.h"

// Which block the cpu runner takes after this one, so that a block path can ask for the rows of
// a buffer (which the runner cannot see into) a block ahead, as the runner does for textures.
#pragma once

#include "kernels/device/pixel.h"

namespace talvoren::device {

#if !defined(__CUDACC__)
// The block after block (bx, by) of a gx x gy grid in the runner's order: bands of four block
// rows walked four columns at a time, a tile's blocks row after row. After the last block, one
// below the grid.
__device__ inline uint2 next_block(unsigned bx, unsigned by, unsigned gx, unsigned gy) {
    constexpr unsigned tile = 4;
    const unsigned band = by / tile;
    const unsigned rows = min(tile, gy - band * tile);
    const unsigned column = bx / tile;
    const unsigned columns = min(tile, gx - column * tile);
    const unsigned in_tile = (by - band * tile) * columns + (bx - column * tile) + 1;
    if (in_tile < columns * rows) {
        return uint2{column * tile + in_tile % columns, band * tile + in_tile / columns};
    }
    if ((column + 1) * tile < gx) {
        return uint2{(column + 1) * tile, band * tile};
    }
    return uint2{0, (band + 1) * tile};
}

// The next block of the running launch's grid.
__device__ inline uint2 next_block() {
    return next_block(blockIdx.x, blockIdx.y, gridDim.x, gridDim.y);
}
#endif

}  // namespace talvoren::device
