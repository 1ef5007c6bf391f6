/*
 * Tests the softening blur at two levels: the function that turns a channel's width into weights,
 * and the whole operation from source to destination texture. The widths travel in a std::any, so
 * an empty one and one holding the wrong type are cases of their own.
 */
#include "kernels/blur/optical_resolution.h"

#include <gtest/gtest.h>

#include <any>
#include <numeric>
#include <vector>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;

TEST(DeresolutionChannelWeights, QuadraticForColourSingleTapForAlpha) {
    const std::any options = DeresolutionOptions{{2.5f, 2.5f, 2.5f, 0.0f}};
    std::vector<float> weights;
    EXPECT_EQ(deresolution_channel_weights(0, weights, options), 1.0f);
    // Width 2.5: a = ceil(3.75) = 4 -> 4 -> 2, even so b = 5: half-width 7, 15 taps.
    EXPECT_EQ(weights.size(), 15u);
    EXPECT_NEAR(std::accumulate(weights.begin(), weights.end(), 0.0f), 1.0f, 1e-6f);
    // The vector still holds the 15 colour taps, so the call has to replace them rather than
    // append.
    EXPECT_EQ(deresolution_channel_weights(3, weights, options), 1.0f);
    EXPECT_EQ(weights, std::vector<float>{1.0f});
    EXPECT_EQ(deresolution_channel_weights(0, weights, std::any{}), 1.0f);
    EXPECT_TRUE(weights.empty());
    EXPECT_THROW(deresolution_channel_weights(0, weights, std::any{3}), std::bad_any_cast);
}

class OpticalResolutionTest : public test::PathTest<> {};

TEST_P(OpticalResolutionTest, WithoutUserDataMergesUnchanged) {
    const Image image = test::varied(10, 10);
    const Texture destination = test::blank(10, 10);
    OpticalResolution soften(test::stream(), 2.5f, ChannelOptions{}, 0, true, "");
    // Must come before process(): without options there is nothing to blur with, and the result
    // has to equal the source bit for bit.
    soften.set_user_data(std::any{});
    soften.process(test::upload(image), destination);
    EXPECT_TRUE(test::images_match(image, test::download(destination), test::bit_exact));
}

TEST_P(OpticalResolutionTest, SoftensAnEdge) {
    Image image(20, 4, {0, 0, 0, 1});
    for (int y = 0; y < 4; ++y) {
        for (int x = 10; x < 20; ++x) {
            image.at(x, y) = {1, 1, 1, 1};
        }
    }
    const Texture destination = test::blank(20, 4);
    OpticalResolution(test::stream(), 2.5f, ChannelOptions{}, 0, true, "")
        .process(test::upload(image), destination);
    const Image out = test::download(destination);
    EXPECT_GT(out.at(9, 1).r, 0.1f);
    EXPECT_LT(out.at(10, 1).r, 0.9f);
    // With a half-width of 7, x = 0 reads no further than x = 7 and x = 19 no lower than x = 12,
    // so neither sees the step between 9 and 10. Staying at 1 also needs reads past the right
    // border not to return 0.
    EXPECT_NEAR(out.at(0, 1).r, 0.0f, 1e-6f);
    EXPECT_NEAR(out.at(19, 1).r, 1.0f, 1e-6f);
    EXPECT_EQ(out.at(9, 1).a, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Paths, OpticalResolutionTest, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
