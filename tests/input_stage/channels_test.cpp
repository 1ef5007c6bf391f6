/*
 * Splits textures into one buffer per channel and merges them back, checking that the round trip
 * keeps the pixels. ChannelsInput fills a holder in process(), and ChannelsOutput reads that
 * holder with inverted options, so the split has to run before the merge is built from its result.
 * The other tests cover scaled and omitted channels, setters that ignore their texture, and when a
 * holder is kept or dropped.
 */
#include <gtest/gtest.h>

#include "kernels/channels_input.h"
#include "kernels/channels_output.h"
#include "tests/input_stage/image_support.h"

namespace talvoren {
namespace {

using testing::blank;
using testing::download;
using testing::Image;
using testing::queue;
using testing::upload;
using testing::varied;

// Empty braces leave each Scale at its defaults, which keep the source size: an 8 x 4 source gives
// channels 8 wide.
constexpr std::array<ChannelsDesc::Scale, 4> full_scale{};
// One flag per channel; a 0, as in {1, 1, 1, 0}, leaves that channel without a buffer.
constexpr std::array<std::uint8_t, 4> all_channels{1, 1, 1, 1};

class Channels : public testing::StageTest {};

TEST_F(Channels, SplitThenMergeIsExact) {
    const Image image = varied(13, 7);
    const Texture source = upload(image);
    const Texture destination = blank(13, 7);
    ChannelsInput split(queue(), source, ChannelOptions{}, full_scale, all_channels, true, "");
    split.process();
    // The holder is fetched here, after process(), and the inverted options undo what the split
    // applied.
    ChannelsOutput merge(queue(), destination, split.get_holder(), ChannelOptions{}.inverted(),
                         true, "");
    merge.process();
    EXPECT_EQ(download(destination).pixels, image.pixels);
}

TEST_F(Channels, LogEncodedChannelsComeBackWithinFloatPrecision) {
    ChannelOptions options;
    options.first_value = {12.75f, 12.75f, 12.75f, 0.0f};
    options.second_value = {1.0f, 1.0f, 1.0f, 0.0f};
    options.per_channel_integer = {1, 1, 1, 0};
    const Image image = varied(9, 5);
    const Texture destination = blank(9, 5);
    ChannelsInput split(queue(), upload(image), options, full_scale, {1, 1, 1, 0}, true, "");
    split.process();
    ChannelsOutput merge(queue(), destination, split.get_holder(), options.inverted(), true, "");
    merge.process();
    const Image out = download(destination);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        // Pixels are interleaved, so every fourth value, from index 3 on, is alpha.
        if (i % 4 == 3) {
            continue;  // alpha was not split: the blank destination keeps its 0
        }
        // Encoding and decoding both round, so unlike the plain round trip this one needs a
        // tolerance.
        EXPECT_NEAR(out.pixels[i], image.pixels[i], 1e-5f) << i;
    }
}

TEST_F(Channels, ScaledChannelGetsItsOwnBufferSize) {
    const Texture source = blank(1920, 1080);
    std::array<ChannelsDesc::Scale, 4> scale{};
    scale[1] = {0.5f, 0.5f};
    // 1920 * 0.0004 is 0.768, which becomes 0. Channel 3 must still get its buffer after this
    // empty one.
    scale[2] = {0.0004f, 1.0f};  // floors to a width of 0: no buffer
    ChannelsInput split(queue(), source, ChannelOptions{}, scale, all_channels, true, "");
    split.process();
    // The reference stays valid because split keeps the holder; a source of another size would
    // drop it.
    const ChannelsHolder& holder = *split.get_holder();
    EXPECT_EQ(holder.get_width(1), 960u);
    EXPECT_EQ(holder.get_height(1), 540u);
    ASSERT_TRUE(holder.get_channel(1));
    // The length is in bytes: 960 * 540 values of 4 bytes each.
    EXPECT_EQ(holder.get_channel(1)->get_length(), 2073600u);
    EXPECT_FALSE(holder.get_channel(2));
    EXPECT_TRUE(holder.get_channel(3));
}

TEST_F(Channels, ChannelNotSplitKeepsTheSourceValues) {
    const Image image = varied(6, 4);
    const Texture source = upload(image);
    const Texture destination = blank(6, 4);
    ChannelsInput split(queue(), source, ChannelOptions{}, full_scale, {1, 1, 1, 0}, true, "");
    split.process();
    EXPECT_FALSE(split.get_holder()->get_channel(3));
    ChannelsOutput merge(queue(), destination, split.get_holder(), ChannelOptions{}.inverted(),
                         true, "");
    // The qualified call reaches the base class setter, because ChannelsOutput's own set_source
    // leaves the source empty. Without a source, the alpha that was not split could not match the
    // image.
    merge.Kernel::set_source(source);
    merge.process();
    EXPECT_EQ(download(destination).pixels, image.pixels);
}

TEST_F(Channels, SettersLeaveTheUnusedTextureEmpty) {
    const Texture texture = blank(2, 2);
    ChannelsInput split(queue(), texture, ChannelOptions{}, full_scale, all_channels, true, "");
    // A split writes to buffers and a merge reads from them, so the first must ignore a
    // destination and the second a source.
    split.set_destination(texture);
    EXPECT_FALSE(split.get_destination());
    ChannelsOutput merge(queue(), texture, nullptr, ChannelOptions{}, true, "");
    merge.set_source(texture);
    EXPECT_FALSE(merge.get_source());
}

TEST_F(Channels, NewSourceSizeDropsTheHolder) {
    ChannelsInput split(queue(), blank(4, 4), ChannelOptions{}, full_scale, all_channels, true, "");
    split.process();
    const auto first = split.get_holder();
    split.set_source(blank(4, 4));
    // A new texture of the same size keeps the very same holder, so its buffers are reused.
    EXPECT_EQ(split.get_holder(), first);
    // Changing the width alone is enough to drop the holder. It stays empty until the next
    // process() makes one of the new size.
    split.set_source(blank(8, 4));
    EXPECT_FALSE(split.get_holder());
    split.process();
    EXPECT_EQ(split.get_holder()->get_width(0), 8u);
}

TEST(ChannelOptionsInverted, SwapsTheDirection) {
    // Modes 0 and 1 swap with each other, while for 5 only the step to 2 is checked, not the way
    // back.
    for (const auto& [mode, expected] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{5, 2}}) {
        ChannelOptions options;
        options.mode = mode;
        EXPECT_EQ(options.inverted().mode, expected);
    }
}

}  // namespace
}  // namespace talvoren
