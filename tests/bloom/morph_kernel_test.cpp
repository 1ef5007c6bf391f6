/*
 * Runs dilation, erosion and saturation averaging on small images and checks the result by
 * bounding box, by pixel or byte for byte. Each kernel takes source, destination, size and
 * iteration count at construction and works when process() is called. The size is a reach to each
 * side: size n covers a window of 2n + 1 pixels, and every further iteration adds the same reach
 * again.
 */
#include "kernels/morph_kernel.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/bloom/bloom_test_support.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

class MorphKernelTest : public testing::Test {
  protected:
    void SetUp() override { test::start_recording(); }
};

// The pixels at or above 0.5 in red, as the bounding box (x0, y0, x1, y1) inclusive.
std::array<int, 4> bright_box(const Image& image) {
    // The box starts inside out, so the first bright pixel sets all four sides. With no bright
    // pixel it stays (width, height, -1, -1), which no real box can equal.
    std::array<int, 4> box{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y).r >= 0.5f) {
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                       std::max(box[3], y)};
            }
        }
    }
    return box;
}

TEST_F(MorphKernelTest, NoIterationsLaunchNothingAndLeaveTheDestination) {
    const Image before(16, 16, {0.25f, 0.5f, 0.75f, 1.0f});
    // The destination starts with known colours rather than blank, so that any write to it would
    // show.
    const Texture out = test::upload(before);
    DilateKernel(test::bloom_stream(), test::upload(Image(16, 16)), out, 2, 0, false, "").process();
    EXPECT_TRUE(test::recorded_launches().empty());
    const Image after = test::download(out);
    // 16 bytes is one pixel of four floats; comparing bytes leaves no room for rounding.
    EXPECT_EQ(std::memcmp(after.pixels.data(), before.pixels.data(), before.pixels.size() * 16), 0);
}

TEST_F(MorphKernelTest, EachIterationWorksOnThePreviousResult) {
    Image point(32, 32);
    point.at(16, 16) = {1.0f, 1.0f, 1.0f, 1.0f};
    const Texture out = test::blank(32, 32);
    DilateKernel(test::bloom_stream(), test::upload(point), out, 1, 2, false, "").process();
    // Two launches per iteration, each over 32 / 16 = 2 blocks a side. Had the second iteration
    // started from the source again, the box would be only 3 x 3.
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_dilate 2x2", "kernel_dilate 2x2",
                                        "kernel_dilate 2x2", "kernel_dilate 2x2"}));
    // Size 1 twice: a 5 x 5 block.
    EXPECT_EQ(bright_box(test::download(out)), (std::array<int, 4>{14, 14, 18, 18}));
}

TEST_F(MorphKernelTest, ErosionShrinksABlock) {
    Image block(32, 32);
    for (int y = 10; y < 17; ++y) {
        for (int x = 10; x < 17; ++x) {
            block.at(x, y) = {1.0f, 1.0f, 1.0f, 1.0f};
        }
    }
    const Texture out = test::blank(32, 32);
    ErodeKernel(test::bloom_stream(), test::upload(block), out, 2, 1, false, "").process();
    // The block covers 10 to 16; size 2 takes two pixels off each side, leaving 12 to 14.
    EXPECT_EQ(bright_box(test::download(out)), (std::array<int, 4>{12, 12, 14, 14}));
}

TEST_F(MorphKernelTest, SaturationAverageSpreadsColourAndKeepsLuminance) {
    Image image(9, 9, {0.5f, 0.5f, 0.5f, 1.0f});
    image.at(4, 4) = {1.0f, 0.2f, 0.2f, 0.5f};
    // 0.2126 + 0.1430 + 0.0144 = 0.3701, so the red chroma is 0.6299 and its ninth 0.07. The grey
    // neighbours add no chroma.
    const float luminance = 0.2126f * 1.0f + 0.7152f * 0.2f + 0.0722f * 0.2f;
    const Texture out = test::blank(9, 9);
    SaturationAverage(test::bloom_stream(), test::upload(image), out, 1, 1, false, "").process();
    const Image result = test::download(out);
    // The 3 x 3 mean of chroma: a ninth of the red pixel's, around its own luminance.
    const float chroma_r = (1.0f - luminance) / 9.0f;
    const Rgba centre = result.at(4, 4);
    EXPECT_NEAR(centre.r, luminance + chroma_r, 2e-3f);
    EXPECT_NEAR(0.2126f * centre.r + 0.7152f * centre.g + 0.0722f * centre.b, luminance, 2e-3f);
    // Alpha comes from the pixel itself: a 3 x 3 mean would give 8.5 / 9, about 0.944.
    EXPECT_EQ(centre.a, 0.5f);
    // A neighbour takes the same tint around its grey.
    EXPECT_NEAR(result.at(5, 5).r, 0.5f + chroma_r, 2e-3f);
    // Three pixels from the red one, outside the window's reach of 1, so the grey must stay, with
    // a much tighter tolerance.
    EXPECT_NEAR(result.at(1, 1).r, 0.5f, 1e-6f);
}

TEST_F(MorphKernelTest, NeedsBothTextures) {
    ErodeKernel erode(test::bloom_stream(), test::upload(Image(4, 4)), nullptr, 1, 1, false, "");
    // The null destination is accepted at construction, which is outside the check, and refused by
    // process().
    EXPECT_THROW(erode.process(), std::runtime_error);
}

}  // namespace
}  // namespace talvoren
