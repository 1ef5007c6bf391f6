#include "kernels/device/block_channels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernels/core/channels_input.h"
#include "kernels/core/channels_output.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr std::array<ChannelsDesc::Scale, 4> full_scale{};

// Values a half holds only approximately or not at all: NaN, infinities, -0, a half denormal,
// past the half range, near its top.
constexpr float odd_values[] = {nan, inf, -inf, -0.0f, 3e-8f, 1e6f, -65519.0f, 65520.0f, 0.1f};

// 37 x 23: blocks with partial groups of four texels and a single texel at the right.
test::Image odd_image(unsigned seed) {
    test::Image image = test::random_image(37, 23, -2.0f, 40.0f, seed);
    for (int i = 0; i < 37 * 23; i += 7) {
        test::Rgba& p = image.pixels[static_cast<std::size_t>(i)];
        p[i % 4] = odd_values[(i / 7) % 9];
        p[(i + 2) % 4] = odd_values[(i / 3) % 9];
    }
    return image;
}

// The channel `channel` of `source` split and merged into a half texture holding `base`.
test::Image merged(const test::Image& source, const test::Image& base, int channel,
                   const ChannelOptions& options) {
    std::array<std::uint8_t, 4> enabled{};
    enabled[static_cast<std::size_t>(channel)] = 1;
    const Texture destination = test::upload(base, TextureDesc::rgba16_float);
    ChannelsInput split(test::stream(), test::upload(source), options, full_scale, enabled, true,
                        "");
    split.process();
    ChannelsOutput merge(test::stream(), destination, split.get_holder(), options.inverted(), true,
                         "");
    merge.process();
    return test::download(destination);
}

// `base` with the channel of `source`, stored as halves the way an upload rounds them.
test::Image with_channel_of(const test::Image& source, const test::Image& base, int channel) {
    test::Image expected = base;
    for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
        expected.pixels[i][channel] = source.pixels[i][channel];
    }
    return test::download(test::upload(expected, TextureDesc::rgba16_float));
}

class MergeIntoHalves : public test::PathTest<int> {};

// Without a coding the merged channel is the source's, rounded to a half as an upload rounds
// it; the other channels keep what the half texture held.
TEST_P(MergeIntoHalves, SetsTheChannelAndKeepsTheOthers) {
    const int channel = test_case();
    const test::Image source = odd_image(5);
    const test::Image base = odd_image(9);
    EXPECT_TRUE(test::images_match(with_channel_of(source, base, channel),
                                   merged(source, base, channel, ChannelOptions{}),
                                   test::bit_exact));
}

INSTANTIATE_TEST_SUITE_P(Channels, MergeIntoHalves, test::on_both_paths(::testing::Range(0, 4)),
                         test::path_test_name);

class MergeIntoHalvesTest : public test::KernelTest {};

// A log-coded merge gives the per-pixel bits on the block path, near the source's values.
TEST_F(MergeIntoHalvesTest, LogCodedMergeGivesThePerPixelBits) {
    ChannelOptions options;
    options.first_value = {12.75f, 3.5f, 0.0f, 0.0f};
    options.per_channel_integer = {1, 1, 0, 0};
    const test::Image source = odd_image(2);
    const test::Image base = odd_image(3);
    for (const int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        const test::PathImages images =
            test::render_both_paths([&] { return merged(source, base, channel, options); });
        EXPECT_TRUE(test::images_match(images.per_pixel, images.block, test::bit_exact));
        EXPECT_TRUE(test::images_match(with_channel_of(source, base, channel), images.block,
                                       {.relative = 2e-3}));
    }
}

}  // namespace
}  // namespace talvoren
