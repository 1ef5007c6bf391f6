/*
 * Runs the white balance and source boost kernels on small images and checks the pixels they
 * write. Default settings must return the input bit for bit; other settings are checked by
 * direction or against the formula worked out on the host. Each test sets fields of a State,
 * passes it to the kernel's constructor, calls process() and downloads the destination.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernels/source_boost.h"
#include "kernels/wb_kernel.h"
#include "tests/input_stage/image_support.h"

namespace talvoren {
namespace {

using testing::blank;
using testing::download;
using testing::filled;
using testing::Image;
using testing::queue;
using testing::upload;
using testing::varied;

class InputKernels : public testing::StageTest {};

TEST_F(InputKernels, NeutralWhiteBalanceIsTheIdentity) {
    const Image image = varied(9, 7);
    const Texture destination = blank(9, 7);
    WBKernel(queue(), State{}, upload(image), destination, true, "").process();
    EXPECT_EQ(download(destination).pixels, image.pixels);
}

TEST_F(InputKernels, WarmWhiteBalanceRaisesRedAgainstBlue) {
    State state;
    state.input.wb.temperature.value = 50.0f;  // remaps to 0.4
    const Texture destination = blank(4, 4);
    WBKernel(queue(), state, upload(filled(4, 4, {0.5f, 0.5f, 0.5f, 0.75f})), destination, true, "")
        .process();
    // The image is flat, so one pixel stands for the rest. The luminance normalisation scales red
    // and blue alike and cancels in their ratio, which leaves 2^0.8 = 1.741.
    const auto out = download(destination).at(2, 1);
    EXPECT_GT(out[0], 0.5f);
    EXPECT_LT(out[2], 0.5f);
    // Red and blue 0.4 stops either side in linear light, before the luminance normalisation.
    EXPECT_NEAR(std::pow(out[0], 2.4f) / std::pow(out[2], 2.4f), std::exp2(0.8f), 1e-4f);
    EXPECT_EQ(out[3], 0.75f);
}

// Balances a flat mid grey and returns one pixel, so that a difference between channels comes from
// the two settings alone.
std::array<float, 4> balanced_grey(float temperature, float tint) {
    State state;
    state.input.wb.temperature.value = temperature;
    state.input.wb.tint.value = tint;
    const Texture destination = blank(2, 2);
    WBKernel(queue(), state, upload(filled(2, 2, {0.5f, 0.5f, 0.5f, 1.0f})), destination, true, "")
        .process();
    return download(destination).at(0, 0);
}

TEST_F(InputKernels, CoolWhiteBalanceRaisesBlueAgainstRed) {
    const auto out = balanced_grey(-100.0f, 0.0f);
    EXPECT_LT(out[0], out[2]);
}

TEST_F(InputKernels, PositiveTintLowersGreen) {
    const auto out = balanced_grey(0.0f, 100.0f);
    EXPECT_LT(out[1], out[0]);
    // Tint has to treat red and blue exactly alike, hence no tolerance.
    EXPECT_EQ(out[0], out[2]);
}

TEST_F(InputKernels, DefaultSourceBoostIsTheIdentity) {
    const Image image = varied(9, 7);
    const Texture destination = blank(9, 7);
    SourceBoost(queue(), State{}, upload(image), destination, true, "").process();
    EXPECT_EQ(download(destination).pixels, image.pixels);
}

// One stop doubles the linear light, which multiplies the encoded value by 2^(1 / 2.4) = 1.335:
// 0.2 becomes 0.267 and 0.6 becomes 0.801. The results stay below 1, so clipping cannot hide an
// error.
TEST_F(InputKernels, ExposureCompensationScalesLinearLight) {
    State state;
    state.input.camera.exposure.compensation = 1.0f;
    const Texture destination = blank(3, 3);
    SourceBoost(queue(), state, upload(filled(3, 3, {0.2f, 0.4f, 0.6f, 1.0f})), destination, true,
                "")
        .process();
    const auto out = download(destination).at(1, 1);
    const float in[3] = {0.2f, 0.4f, 0.6f};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(out[c], std::pow(2.0f * std::pow(in[c], 2.4f), 1.0f / 2.4f), 1e-5f);
    }
}

// A contrast of 0.5 stretches the distance from 0.5 by 1.5, so 0.3 goes to 0.2 and 0.7 to 0.8.
TEST_F(InputKernels, DeveloperContrastSpreadsTonesAroundMidGrey) {
    State state;
    state.input.developer.enabled = true;
    state.input.developer.contrast.value = 50.0f;  // 0.5
    const Texture destination = blank(2, 1);
    Image image = filled(2, 1, {0.3f, 0.3f, 0.3f, 1.0f});
    image.set(1, 0, {0.7f, 0.7f, 0.7f, 1.0f});
    SourceBoost(queue(), state, upload(image), destination, true, "").process();
    const Image out = download(destination);
    EXPECT_NEAR(out.at(0, 0)[0], 0.5f - 0.2f * 1.5f, 1e-5f);
    EXPECT_NEAR(out.at(1, 0)[1], 0.5f + 0.2f * 1.5f, 1e-5f);
}

}  // namespace
}  // namespace talvoren
