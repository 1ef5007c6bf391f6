/*
 * Tests what CommandEncoder does in its base class, through a small subclass that keeps the bytes
 * bound at each index. A back end supplies the thread limit and the raw byte overload; the base
 * turns typed values into calls of that overload and splits an extent into blocks. The size tests
 * feed in a thread limit and compare block, grid and block count, while the value tests read the
 * recorded bytes back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "src/platforms/cuda/command_encoder.h"

namespace talvoren {
namespace {

// The base encoder as a back end that launches by global size would use it: records the bytes
// each index received.
class RecordingEncoder : public CommandEncoder {
  public:
    explicit RecordingEncoder(std::int64_t threads) : threads_(threads) {}

    using CommandEncoder::set;

    std::int64_t get_max_threads_per_block() const override { return threads_; }
    void set(const void* bytes, std::size_t length, std::size_t index) override {
        const auto* first = static_cast<const std::uint8_t*>(bytes);
        values[index].assign(first, first + length);
    }
    void set(const std::shared_ptr<MemoryHolder>&, std::size_t) override {}
    void set(const Texture&, std::size_t) override {}

    std::map<std::size_t, std::vector<std::uint8_t>> values;

  private:
    std::int64_t threads_;
};

struct GlobalSizeCase {
    std::int64_t threads;
    std::uint64_t width, height;
    CommandEncoder::Size block, grid;
    std::uint64_t block_count;
};

class GlobalSizeTest : public testing::TestWithParam<GlobalSizeCase> {};

// The grid is the extent rounded up to whole blocks and given in threads. With 256 threads the
// block is 16 x 16, so 100 x 100 takes 7 x 7 = 49 blocks and the grid is 112 x 112.
TEST_P(GlobalSizeTest, CountsTheGridInThreads) {
    const GlobalSizeCase& c = GetParam();
    RecordingEncoder encoder(c.threads);
    const CommandEncoder::ComputeSize size = encoder.get_compute_size(c.width, c.height, 1);
    EXPECT_EQ(size.block.width, c.block.width);
    EXPECT_EQ(size.block.height, c.block.height);
    EXPECT_EQ(size.block.depth, 1u);
    EXPECT_EQ(size.grid.width, c.grid.width);
    EXPECT_EQ(size.grid.height, c.grid.height);
    EXPECT_EQ(size.grid.depth, 1u);
    EXPECT_EQ(size.block_count, c.block_count);
}

INSTANTIATE_TEST_SUITE_P(Blocks, GlobalSizeTest,
                         testing::Values(
                             // 1024 threads: blocks of 64 x 16; 100 x 100 needs 2 x 7 of them.
                             GlobalSizeCase{1024, 100, 100, {64, 16, 1}, {128, 112, 1}, 14},
                             GlobalSizeCase{256, 100, 100, {16, 16, 1}, {112, 112, 1}, 49},
                             GlobalSizeCase{2048, 100, 100, {64, 32, 1}, {128, 128, 1}, 8}));

TEST(CommandEncoderTest, BaseSetsValuesAsTheirBytes) {
    RecordingEncoder encoder(1024);
    encoder.set(std::array<bool, 2>{true, false}, 0);
    encoder.set(CommandEncoder::vector<float, 3>{1.0f, 2.0f, 3.0f}, 1);
    encoder.set(std::int16_t{-2}, 2);
    CommandEncoder::matrix<2> m;
    m(0, 0) = 1.0f;
    m(1, 0) = 2.0f;
    m(0, 1) = 3.0f;
    m(1, 1) = 4.0f;
    encoder.set(m, 3);

    EXPECT_EQ(encoder.values[0], (std::vector<std::uint8_t>{1, 0}));
    // Three floats take 12 bytes with no padding up to a fourth. Asserting the size first keeps
    // the copy below inside the recorded bytes.
    ASSERT_EQ(encoder.values[1].size(), 12u);
    float floats[3];
    std::memcpy(floats, encoder.values[1].data(), 12);
    EXPECT_EQ(floats[2], 3.0f);
    // As 16 bits, -2 is 0xfffe, stored low byte first.
    EXPECT_EQ(encoder.values[2], (std::vector<std::uint8_t>{0xfe, 0xff}));
    // Column by column.
    float elements[4];
    ASSERT_EQ(encoder.values[3].size(), 16u);
    std::memcpy(elements, encoder.values[3].data(), 16);
    // Element 1 is m(1, 0) and element 2 is m(0, 1); row order would swap the 2 and the 3.
    EXPECT_EQ(elements[1], 2.0f);
    EXPECT_EQ(elements[2], 3.0f);
}

TEST(CommandEncoderTest, EmptyTextureHasNoSize) {
    const CommandEncoder::Size size = encoder_size_from_texture(nullptr);
    EXPECT_EQ(size.width, 0u);
    EXPECT_EQ(size.height, 0u);
    EXPECT_EQ(size.depth, 0u);
}

}  // namespace
}  // namespace talvoren
