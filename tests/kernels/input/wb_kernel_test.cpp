#include "kernels/input/wb_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

// Plain reference: the working space is gamma 2.4 (negatives mirrored); temperature tilts red
// against blue and tint green against magenta, in stops of linear light; the gains are divided
// by their Rec.709 luminance so that grey keeps its luminance.
double linear(double v) {
    return std::copysign(std::pow(std::fabs(v), 2.4), v);
}

double encoded(double v) {
    return std::copysign(std::pow(std::fabs(v), 1 / 2.4), v);
}

Image reference(const Image& source, double temperature, double tint) {
    if (temperature == 0 && tint == 0) {
        return source;
    }
    const double gain[3] = {std::exp2(temperature), std::exp2(-tint), std::exp2(-temperature)};
    const double grey = 0.2126 * gain[0] + 0.7152 * gain[1] + 0.0722 * gain[2];
    Image out = source;
    for (Rgba& p : out.pixels) {
        for (int c = 0; c < 3; ++c) {
            p[c] = static_cast<float>(encoded(linear(p[c]) * gain[c] / grey));
        }
    }
    return out;
}

State balanced(float temperature, float tint) {
    State state;
    state.input.wb.temperature.value = temperature;
    state.input.wb.tint.value = tint;
    return state;
}

Image render(const State& state, const Image& source) {
    const Texture destination = test::blank(source.width, source.height);
    WBKernel(test::stream(), state, test::upload(source), destination, false, "").process();
    return test::download(destination);
}

struct Balance {
    const char* name;
    float temperature;  // slider values, -100..100
    float tint;
};

class WBKernelTest : public test::KernelTest, public testing::WithParamInterface<Balance> {};

// Both paths against the reference and bit for bit against each other, on extents that are no
// multiple of the blocks, with rows of NaN and infinities, which stay what they are.
TEST_P(WBKernelTest, MatchesTheReference) {
    const State state = balanced(GetParam().temperature, GetParam().tint);
    for (const test::Extent extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent, 1);
        cudacpu::testing::clear_launches();
        const test::PathImages results =
            test::render_both_paths([&] { return render(state, source); });

        const std::vector<cudacpu::testing::Launch> launches =
            test::launches_of("kernel_white_balance");
        ASSERT_EQ(launches.size(), 2u);
        const auto temperature = launches[0].argument<float>(WBKernel::Args::temperature);
        const auto tint = launches[0].argument<float>(WBKernel::Args::tint);
        // A dozen float operations of an ulp or two each; the outer root divides the errors of
        // the decoding and the gains by 2.4.
        const test::Tolerance tolerance{.relative = 1e-6};
        const Image expected = reference(source, temperature, tint);
        EXPECT_TRUE(test::images_match(expected, results.block, tolerance));
        EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance));
        EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Balances, WBKernelTest,
    testing::Values(Balance{"neutral", 0.0f, 0.0f}, Balance{"warm", 50.0f, 0.0f},
                    Balance{"coolest", -100.0f, 0.0f}, Balance{"magenta", 0.0f, 100.0f},
                    Balance{"green_and_cool", -30.0f, -70.0f}),
    [](const testing::TestParamInfo<Balance>& info) { return std::string(info.param.name); });

class WBKernelPaths : public test::PathTest<> {};

TEST_P(WBKernelPaths, NeutralBalanceCopiesTheSource) {
    const Image source = test::varied(9, 7);
    EXPECT_TRUE(test::images_match(source, render(State{}, source), test::bit_exact));
    const std::vector<cudacpu::testing::Launch> launches =
        test::launches_of("kernel_white_balance");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].argument<float>(WBKernel::Args::temperature), 0.0f);
    EXPECT_EQ(launches[0].argument<float>(WBKernel::Args::tint), 0.0f);
}

TEST_P(WBKernelPaths, WarmBalanceRaisesRedAgainstBlue) {
    const Image out = render(balanced(50.0f, 0.0f), Image(4, 4, {0.5f, 0.5f, 0.5f, 0.75f}));
    EXPECT_FLOAT_EQ(test::launches_of("kernel_white_balance")
                        .at(0)
                        .argument<float>(WBKernel::Args::temperature),
                    0.4f);
    const Rgba p = out.at(2, 1);
    EXPECT_GT(p.r, 0.5f);
    EXPECT_LT(p.b, 0.5f);
    // Red and blue 0.4 stops either side in linear light, before the luminance normalisation.
    EXPECT_NEAR(std::pow(p.r, 2.4f) / std::pow(p.b, 2.4f), std::exp2(0.8f), 1e-4f);
    EXPECT_EQ(p.a, 0.75f);
}

TEST_P(WBKernelPaths, CoolBalanceRaisesBlueAndTintLowersGreen) {
    const Image grey(2, 2, {0.5f, 0.5f, 0.5f, 1.0f});
    const Rgba cool = render(balanced(-100.0f, 0.0f), grey).at(0, 0);
    EXPECT_LT(cool.r, cool.b);
    const Rgba magenta = render(balanced(0.0f, 100.0f), grey).at(0, 0);
    EXPECT_LT(magenta.g, magenta.r);
    EXPECT_EQ(magenta.r, magenta.b);
    EXPECT_FLOAT_EQ(
        test::launches_of("kernel_white_balance").at(1).argument<float>(WBKernel::Args::tint),
        0.8f);
}

TEST_P(WBKernelPaths, LaunchesOverTheDestination) {
    render(balanced(20.0f, 10.0f), test::ramp(37, 23));
    EXPECT_EQ(test::recorded_launches(), (std::vector<std::string>{"kernel_white_balance 3x2"}));
}

INSTANTIATE_TEST_SUITE_P(Paths, WBKernelPaths, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
