#include "kernels/device/next_block.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace talvoren {
namespace {

// The block after each block is the one the runner takes after it, over grids of whole tiles,
// of partial ones, and of a single row or column of blocks.
TEST(NextBlock, FollowsTheRunnersOrder) {
    const unsigned grids[][2] = {{1, 1},  {1, 7}, {7, 1},  {4, 4},
                                 {8, 12}, {5, 6}, {13, 9}, {120, 68}};
    for (const auto& grid : grids) {
        const unsigned gx = grid[0];
        const unsigned gy = grid[1];
        const std::uint64_t blocks = std::uint64_t{gx} * gy;
        for (std::uint64_t i = 0; i + 1 < blocks; ++i) {
            const uint2 at = gpu::device::tiled_block(i, gx, gy);
            const uint2 after = gpu::device::tiled_block(i + 1, gx, gy);
            const uint2 next = device::next_block(at.x, at.y, gx, gy);
            ASSERT_EQ(next.x, after.x) << gx << " x " << gy << ", block " << i;
            ASSERT_EQ(next.y, after.y) << gx << " x " << gy << ", block " << i;
        }
        const uint2 last = gpu::device::tiled_block(blocks - 1, gx, gy);
        EXPECT_GE(device::next_block(last.x, last.y, gx, gy).y, gy) << gx << " x " << gy;
    }
}

}  // namespace
}  // namespace talvoren
