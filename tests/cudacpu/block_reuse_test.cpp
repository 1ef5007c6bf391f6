// Released large blocks are kept for the next allocation of their size, the oldest making room.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/cudacpu/test_support.h"

namespace {

constexpr std::size_t mib = std::size_t{1} << 20;
constexpr std::uint32_t marker = 0x5eed1e55u;

class BlockReuse : public ::testing::Test {
  protected:
    // Without the NaN fill a reused block still holds what was written into it, while a fresh
    // mapping reads as zeros.
    void SetUp() override { cudacpu::testing::reset(); }
    void TearDown() override { cudacpu::testing::reset(); }

    static void* marked_block(std::size_t bytes) {
        void* block = nullptr;
        EXPECT_EQ(cudaMalloc(&block, bytes), cudaSuccess);
        EXPECT_EQ(cudaMemcpy(block, &marker, sizeof marker, cudaMemcpyHostToDevice), cudaSuccess);
        return block;
    }

    static std::uint32_t first_word_of_new_block(std::size_t bytes) {
        void* block = nullptr;
        EXPECT_EQ(cudaMalloc(&block, bytes), cudaSuccess);
        std::uint32_t word = 0;
        EXPECT_EQ(cudaMemcpy(&word, block, sizeof word, cudaMemcpyDeviceToHost), cudaSuccess);
        EXPECT_EQ(cudaFree(block), cudaSuccess);
        return word;
    }
};

TEST_F(BlockReuse, AFrameSizedBlockIsReusedAfterBlocksOfOtherSizesFilledTheCache) {
    // Sizes that never recur fill the cache first (never touched, so they cost no pages).
    std::vector<void*> others;
    for (std::size_t i = 0; i < 24; ++i) {
        void* block = nullptr;
        ASSERT_EQ(cudaMalloc(&block, 64 * mib + (i + 1) * 4096), cudaSuccess);
        others.push_back(block);
    }
    for (void* block : others) {
        ASSERT_EQ(cudaFree(block), cudaSuccess);
    }

    constexpr std::size_t frame = 127 * mib;
    ASSERT_EQ(cudaFree(marked_block(frame)), cudaSuccess);
    EXPECT_EQ(first_word_of_new_block(frame), marker);
}

TEST_F(BlockReuse, ABlockOfTheSameSizeIsTakenOnlyOnce) {
    constexpr std::size_t bytes = 5 * mib + 7 * 4096;
    ASSERT_EQ(cudaFree(marked_block(bytes)), cudaSuccess);
    void* reused = nullptr;
    ASSERT_EQ(cudaMalloc(&reused, bytes), cudaSuccess);
    EXPECT_EQ(first_word_of_new_block(bytes), 0u);
    ASSERT_EQ(cudaFree(reused), cudaSuccess);
}

}  // namespace
