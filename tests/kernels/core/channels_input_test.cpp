/*
 * Splits small textures into one float buffer per channel and compares the buffers with values
 * worked out in plain C++. A test builds a ChannelsInput, calls process() and then reads the
 * holder, whose width and height for a channel tell how many floats to copy back. The
 * parameterised tests check pixel values on both paths. The others check buffer sizes, the
 * destination that is not kept, and when a holder survives a change of source.
 */
#include "kernels/core/channels_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

// Value-initialised scales mean full size: the tests expect as many floats as the image has
// pixels.
constexpr std::array<ChannelsDesc::Scale, 4> full_scale{};
constexpr std::array<std::uint8_t, 4> all_channels{1, 1, 1, 1};

// The floats of a channel's buffer, row after row.
std::vector<float> buffer_of(const ChannelsHolder& holder, std::size_t channel) {
    // The count comes from the holder, not the image, so a scaled channel yields fewer values. The
    // channel must have a buffer, as the result of get_channel is dereferenced unchecked.
    std::vector<float> values(holder.get_width(channel) * holder.get_height(channel));
    EXPECT_FALSE(
        holder.get_channel(channel)->get_contents(values.data(), values.size() * sizeof(float)));
    return values;
}

class ChannelsInputPaths : public test::PathTest<> {};

TEST_P(ChannelsInputPaths, EachBufferHoldsItsChannel) {
    // Channel 1 at half size: the mean of each 2 x 2 block (the default filter averages).
    const test::Image image = test::ramp(14, 8);
    std::array<ChannelsDesc::Scale, 4> scale{};
    // 14 x 8 at half size gives 7 x 4 floats, 28 in all; the other three channels keep their 112.
    scale[1] = {0.5f, 0.5f};
    ChannelsInput split(test::stream(), test::upload(image), ChannelOptions{}, scale, all_channels,
                        true, "");
    split.process();
    const ChannelsHolder& holder = *split.get_holder();
    for (const std::size_t c : {0u, 2u, 3u}) {
        const std::vector<float> values = buffer_of(holder, c);
        ASSERT_EQ(values.size(), image.pixels.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            ASSERT_EQ(values[i], image.pixels[i][static_cast<int>(c)]) << c << " " << i;
        }
    }
    const std::vector<float> half = buffer_of(holder, 1);
    ASSERT_EQ(half.size(), 7u * 4u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 7; ++x) {
            // The cast of the first term makes the whole sum run in double, so the expected mean
            // adds no float rounding of its own.
            const double mean =
                (static_cast<double>(image.at(2 * x, 2 * y).g) + image.at(2 * x + 1, 2 * y).g +
                 image.at(2 * x, 2 * y + 1).g + image.at(2 * x + 1, 2 * y + 1).g) /
                4;
            EXPECT_NEAR(half[static_cast<std::size_t>(y) * 7 + x], mean, 1e-6) << x << "," << y;
        }
    }
}

TEST_P(ChannelsInputPaths, LogEncodedChannelsFollowTheirFormula) {
    // sign(v) x log(1 + s |v|) / log(1 + s), times the gain.
    ChannelOptions options;
    options.first_value = {12.75f, 3.0f, 12.75f, 0.0f};
    options.second_value = {1.0f, 2.0f, 0.5f, 1.0f};
    // Channel 3 has its flag at 0 and must pass through unencoded. Its s of 0 would make the
    // formula 0 / 0, which is why the expected value below treats it apart.
    options.per_channel_integer = {1, 1, 1, 0};
    const test::Image image = test::ramp(9, 5);
    ChannelsInput split(test::stream(), test::upload(image), options, full_scale, all_channels,
                        true, "");
    split.process();
    for (int c = 0; c < 4; ++c) {
        const std::vector<float> values = buffer_of(*split.get_holder(), c);
        ASSERT_EQ(values.size(), image.pixels.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double v = image.pixels[i][c];
            const double s = options.first_value[c];
            // The magnitude is encoded and the sign put back afterwards, so negative values mirror
            // positive ones: with s = 3, v = 1 gives 1 and v = -1 gives -1.
            const double encoded =
                c == 3 ? v : std::copysign(std::log1p(s * std::fabs(v)) / std::log1p(s), v);
            const double expected = encoded * options.second_value[c];
            // A few float operations, each within an ulp or two.
            EXPECT_NEAR(values[i], expected, 1e-6 * std::fabs(expected) + 1e-7) << c << " " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ChannelsInputPaths, test::both_paths, test::path_test_name);

class ChannelsInputTest : public test::KernelTest {};

TEST_F(ChannelsInputTest, ScaledChannelGetsItsOwnBufferSize) {
    const Texture source = test::blank(1920, 1080);
    std::array<ChannelsDesc::Scale, 4> scale{};
    scale[1] = {0.5f, 0.5f};
    scale[2] = {0.0004f, 1.0f};  // floors to a width of 0: no buffer
    ChannelsInput split(test::stream(), source, ChannelOptions{}, scale, all_channels, true, "");
    split.process();
    const ChannelsHolder& holder = *split.get_holder();
    EXPECT_EQ(holder.get_width(1), 960u);
    EXPECT_EQ(holder.get_height(1), 540u);
    ASSERT_TRUE(holder.get_channel(1));
    // One float per pixel: 960 x 540 x 4 bytes.
    EXPECT_EQ(holder.get_channel(1)->get_length(), 2073600u);
    EXPECT_FALSE(holder.get_channel(2));
    EXPECT_TRUE(holder.get_channel(3));
}

TEST_F(ChannelsInputTest, TheDestinationStaysEmpty) {
    const Texture texture = test::blank(2, 2);
    ChannelsInput split(test::stream(), texture, ChannelOptions{}, full_scale, all_channels, true,
                        "");
    // The texture given here must be dropped, since the results go to the holder's buffers.
    split.set_destination(texture);
    EXPECT_FALSE(split.get_destination());
}

TEST_F(ChannelsInputTest, NewSourceSizeDropsTheHolder) {
    ChannelsInput split(test::stream(), test::blank(4, 4), ChannelOptions{}, full_scale,
                        all_channels, true, "");
    split.process();
    const auto first = split.get_holder();
    split.set_source(test::blank(4, 4));
    // An equal size keeps the holder even though the texture is a new one; only the change from 4
    // to 8 columns below empties it, until process() makes another.
    EXPECT_EQ(split.get_holder(), first);
    split.set_source(test::blank(8, 4));
    EXPECT_FALSE(split.get_holder());
    split.process();
    EXPECT_EQ(split.get_holder()->get_width(0), 8u);
}

}  // namespace
}  // namespace talvoren
