/*
 * Puts split channels back together and checks that the image returns. A ChannelsInput must have
 * run process() first, because the merge takes its buffers from that split's holder; the merge is
 * then given the inverted options, so that it undoes the encoding. With default options the round
 * trip has to be exact to the bit, with log encoding only close. A channel left out of the split
 * has no buffer, and its values come from the destination or, if one is set, the source.
 */
#include "kernels/core/channels_output.h"

#include <gtest/gtest.h>

#include "kernels/core/channels_input.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

constexpr std::array<ChannelsDesc::Scale, 4> full_scale{};
constexpr std::array<std::uint8_t, 4> all_channels{1, 1, 1, 1};

// The merge of a split, on both paths.
class ChannelsOutputPaths : public test::PathTest<> {};

TEST_P(ChannelsOutputPaths, SplitThenMergeIsExact) {
    test::Image image = test::ramp(13, 7);
    // Non-finite values must survive too, which rules out any arithmetic on the way that would
    // alter them.
    test::put_non_finite_rows(image, 2);
    const Texture destination = test::blank(13, 7);
    ChannelsInput split(test::stream(), test::upload(image), ChannelOptions{}, full_scale,
                        all_channels, true, "");
    split.process();
    ChannelsOutput merge(test::stream(), destination, split.get_holder(),
                         ChannelOptions{}.inverted(), true, "");
    merge.process();
    EXPECT_TRUE(test::images_match(image, test::download(destination), test::bit_exact));
}

TEST_P(ChannelsOutputPaths, LogEncodedChannelsComeBackWithinFloatPrecision) {
    ChannelOptions options;
    options.first_value = {12.75f, 12.75f, 12.75f, 0.0f};
    options.second_value = {1.0f, 1.0f, 1.0f, 0.0f};
    options.per_channel_integer = {1, 1, 1, 0};
    const test::Image image = test::ramp(9, 5);
    const Texture destination = test::blank(9, 5);
    // The last flag of 0 leaves channel 3 out, so the holder has no buffer for it.
    ChannelsInput split(test::stream(), test::upload(image), options, full_scale, {1, 1, 1, 0},
                        true, "");
    split.process();
    ChannelsOutput merge(test::stream(), destination, split.get_holder(), options.inverted(), true,
                         "");
    merge.process();
    // Alpha was not split: the blank destination keeps its 0.
    test::Image expected = image;
    for (test::Rgba& p : expected.pixels) {
        p.a = 0.0f;
    }
    // Encoding and decoding each round in float, hence a tolerance instead of equal bits.
    EXPECT_TRUE(test::images_match(expected, test::download(destination), {.absolute = 1e-5}));
}

TEST_P(ChannelsOutputPaths, ChannelNotSplitKeepsTheSourceValues) {
    const test::Image image = test::ramp(6, 4);
    const Texture source = test::upload(image);
    const Texture destination = test::blank(6, 4);
    ChannelsInput split(test::stream(), source, ChannelOptions{}, full_scale, {1, 1, 1, 0}, true,
                        "");
    split.process();
    EXPECT_FALSE(split.get_holder()->get_channel(3));
    ChannelsOutput merge(test::stream(), destination, split.get_holder(),
                         ChannelOptions{}.inverted(), true, "");
    // The qualified call runs the base version and bypasses the override, which would leave the
    // source empty, as TheSourceStaysEmpty checks. Without a source, alpha would keep the blank
    // destination's 0 and the comparison would fail.
    merge.Kernel::set_source(source);
    merge.process();
    EXPECT_TRUE(test::images_match(image, test::download(destination), test::bit_exact));
}

INSTANTIATE_TEST_SUITE_P(Paths, ChannelsOutputPaths, test::both_paths, test::path_test_name);

class ChannelsOutputTest : public test::KernelTest {};

TEST_F(ChannelsOutputTest, TheSourceStaysEmpty) {
    const Texture texture = test::blank(2, 2);
    // The null holder is enough here because process() is not called.
    ChannelsOutput merge(test::stream(), texture, nullptr, ChannelOptions{}, true, "");
    merge.set_source(texture);
    EXPECT_FALSE(merge.get_source());
}

}  // namespace
}  // namespace talvoren
