/*
 * Runs BlendKernel on small flat-colour textures and compares the downloaded pixels with blends
 * worked by hand. GoogleTest builds a new fixture for each test, so source, overlay and
 * destination are made afresh and no result carries over. As the inputs are flat, one expected
 * value holds for the whole image.
 */
#include "kernels/blend_kernel.h"

#include <gtest/gtest.h>

#include "tests/bloom/bloom_test_support.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

class BlendKernelTest : public testing::Test {
  protected:
    void SetUp() override { test::start_recording(); }

    Texture source = test::upload(Image(8, 8, {0.2f, 0.4f, 0.6f, 1.0f}));
    Texture overlay = test::upload(Image(8, 8, {1.0f, 0.0f, 0.5f, 0.0f}));
    Texture out = test::blank(8, 8);
};

TEST_F(BlendKernelTest, WithoutAMaskOnlyTheAmountWeighsTheOverlay) {
    // The overlay starts null and the amount 0; both setters must take effect before process() for
    // the values below to hold.
    BlendKernel blend(test::bloom_stream(), source, out, nullptr, nullptr, 0.0f, BlendKernel::mix,
                      1, false, "");
    blend.set_overlay(overlay);
    blend.set_amount(0.25f);
    blend.process();
    for (const Rgba& p : test::download(out).pixels) {
        // Source + (overlay - source) x amount: red is 0.2 + 0.8 x 0.25 = 0.4.
        EXPECT_FLOAT_EQ(p.r, 0.2f + 0.8f * 0.25f);
        EXPECT_FLOAT_EQ(p.g, 0.4f - 0.4f * 0.25f);
        EXPECT_FLOAT_EQ(p.b, 0.6f - 0.1f * 0.25f);
        EXPECT_EQ(p.a, 1.0f);  // kept
    }
}

TEST_F(BlendKernelTest, TheMaskLuminanceWeighsTheOverlay) {
    const Texture grey = test::upload(Image(1, 1, {0.5f, 0.5f, 0.5f, 1.0f}));
    BlendKernel(test::bloom_stream(), source, out, overlay, grey, 1.0f, BlendKernel::mix, 0, false,
                "")
        .process();
    for (const Rgba& p : test::download(out).pixels) {
        // A 0.5 luminance at amount 1 weighs 0.5: red 0.2 + 0.8 x 0.5 = 0.6, alpha 1 - 1 x 0.5 =
        // 0.5.
        EXPECT_NEAR(p.r, 0.6f, 1e-6f);
        EXPECT_NEAR(p.a, 0.5f, 1e-6f);  // blended like the colour
    }
}

TEST_F(BlendKernelTest, AddModeAddsTheWeighedOverlay) {
    BlendKernel(test::bloom_stream(), source, out, overlay, nullptr, 0.5f, BlendKernel::add, 1,
                false, "")
        .process();
    for (const Rgba& p : test::download(out).pixels) {
        // Source + overlay x amount: 0.2 + 1 x 0.5 = 0.7, and blue 0.6 + 0.5 x 0.5 = 0.85.
        EXPECT_FLOAT_EQ(p.r, 0.7f);
        EXPECT_FLOAT_EQ(p.g, 0.4f);
        EXPECT_FLOAT_EQ(p.b, 0.85f);
    }
}

TEST_F(BlendKernelTest, WithoutAnOverlayTheLaunchIsRefused) {
    BlendKernel blend(test::bloom_stream(), source, out, nullptr, nullptr, 0.5f, BlendKernel::mix,
                      1, false, "");
    // Construction stands outside the check, so a null overlay must be accepted there and refused
    // only by process().
    EXPECT_THROW(blend.process(), std::runtime_error);
}

}  // namespace
}  // namespace talvoren
