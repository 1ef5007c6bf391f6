#include "kernels/input/source_boost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

// Plain reference. The exposure compensation scales linear light (the working space is gamma
// 2.4, negatives mirrored) by 2^stops. The developer then works on the encoded values: a
// contrast line through the pivot 0.5 + midtone, applied to the luminance (encoded from the
// Rec.709 luminance of the light) and, as far as colour contrast says, to each channel, which
// otherwise keeps its distance from the luminance; colour boost scales every channel's distance
// from the developed luminance.
struct Settings {
    double compensation, contrast, midtone, color_contrast, color_boost;
    bool developer;
};

double linear(double v) {
    return std::copysign(std::pow(std::fabs(v), 2.4), v);
}

double encoded(double v) {
    return std::copysign(std::pow(std::fabs(v), 1 / 2.4), v);
}

Image reference(const Image& source, const Settings& s) {
    if (s.compensation == 0 && !s.developer) {
        return source;
    }
    const auto curve = [&](double v) {
        const double pivot = 0.5 + s.midtone;
        return pivot + (v - pivot) * (1 + s.contrast);
    };
    Image out = source;
    for (Rgba& p : out.pixels) {
        double light[3];
        for (int c = 0; c < 3; ++c) {
            light[c] = linear(p[c]) * std::exp2(s.compensation);
        }
        if (!s.developer) {
            for (int c = 0; c < 3; ++c) {
                p[c] = static_cast<float>(encoded(light[c]));
            }
            continue;
        }
        const double luma = encoded(0.2126 * light[0] + 0.7152 * light[1] + 0.0722 * light[2]);
        const double luma_out = curve(luma);
        for (int c = 0; c < 3; ++c) {
            const double v = encoded(light[c]);
            const double luma_only = luma_out + (v - luma);
            const double developed = luma_only + (curve(v) - luma_only) * s.color_contrast;
            p[c] = static_cast<float>(luma_out + (developed - luma_out) * (1 + s.color_boost));
        }
    }
    return out;
}

// Slider values as the State holds them.
struct Boost {
    const char* name;
    float compensation;
    bool developer;
    float contrast = 0.0f;          // -100..100
    float midtone_point = 0.0f;     // -50..50
    float color_contrast = 100.0f;  // 0..100
    float color_boost = 0.0f;       // -100..100
};

State state_of(const Boost& boost) {
    State state;
    state.input.camera.exposure.compensation = boost.compensation;
    state.input.developer.enabled = boost.developer;
    state.input.developer.contrast.value = boost.contrast;
    state.input.developer.midtone_point.value = boost.midtone_point;
    state.input.developer.color_contrast.value = boost.color_contrast;
    state.input.developer.color_boost.value = boost.color_boost;
    return state;
}

Image render(const State& state, const Image& source) {
    const Texture destination = test::blank(source.width, source.height);
    SourceBoost(test::stream(), state, test::upload(source), destination, false, "").process();
    return test::download(destination);
}

Settings bound_settings(const cudacpu::testing::Launch& launch) {
    using Args = SourceBoost::Args;
    return {
        launch.argument<float>(Args::compensation), launch.argument<float>(Args::contrast),
        launch.argument<float>(Args::midtone),      launch.argument<float>(Args::color_contrast),
        launch.argument<float>(Args::color_boost),  launch.argument<bool>(Args::developer)};
}

class SourceBoostTest : public test::KernelTest, public testing::WithParamInterface<Boost> {};

// Both paths against the reference and bit for bit against each other, on extents that are no
// multiple of the blocks, with rows of NaN and infinities. Infinities pass the exposure alone;
// the developer subtracts them from the luminance, which makes NaN, as the reference does.
TEST_P(SourceBoostTest, MatchesTheReference) {
    const State state = state_of(GetParam());
    for (const test::Extent extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent, 1);
        cudacpu::testing::clear_launches();
        const test::PathImages results =
            test::render_both_paths([&] { return render(state, source); });

        const std::vector<cudacpu::testing::Launch> launches =
            test::launches_of("kernel_talvoren_source_boost");
        ASSERT_EQ(launches.size(), 2u);
        // Values up to 2 x 8^(1 / 2.4) (below 5), a few ulps each through the powers, then
        // differences of them stretched by (1 + contrast) x (1 + boost), at most 4: within
        // 64 ulps of 5.
        const test::Tolerance tolerance{.absolute = 64 * 5 * 0x1p-24};
        const Image expected = reference(source, bound_settings(launches[0]));
        EXPECT_TRUE(test::images_match(expected, results.block, tolerance));
        EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance));
        EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SourceBoostTest,
    testing::Values(Boost{"defaults", 0.0f, false}, Boost{"brighter", 1.5f, false},
                    Boost{"darker", -3.0f, false}, Boost{"developer_at_rest", 0.0f, true},
                    Boost{"contrast_about_a_low_midtone", 0.0f, true, 60.0f, -30.0f},
                    Boost{"flat_luminance_only", 0.0f, true, -80.0f, 10.0f, 0.0f},
                    Boost{"boosted_half_colour_contrast", 0.75f, true, 35.0f, 20.0f, 50.0f, 70.0f},
                    Boost{"everything_reversed", -1.0f, true, 100.0f, 50.0f, 100.0f, -100.0f}),
    [](const testing::TestParamInfo<Boost>& info) { return std::string(info.param.name); });

class SourceBoostPaths : public test::PathTest<> {};

TEST_P(SourceBoostPaths, DefaultsCopyTheSource) {
    const Image source = test::varied(9, 7);
    EXPECT_TRUE(test::images_match(source, render(State{}, source), test::bit_exact));
    // The defaults as bound: nothing to change, the developer off.
    const Settings bound = bound_settings(test::launches_of("kernel_talvoren_source_boost").at(0));
    EXPECT_EQ(bound.compensation, 0.0);
    EXPECT_EQ(bound.contrast, 0.0);
    EXPECT_EQ(bound.midtone, 0.0);
    EXPECT_EQ(bound.color_contrast, 1.0);
    EXPECT_EQ(bound.color_boost, 0.0);
    EXPECT_FALSE(bound.developer);
}

TEST_P(SourceBoostPaths, BindsTheSettingsRemapped) {
    render(state_of({"", 1.25f, true, 50.0f, -25.0f, 20.0f, -40.0f}), Image(2, 2));
    const Settings bound = bound_settings(test::launches_of("kernel_talvoren_source_boost").at(0));
    EXPECT_EQ(bound.compensation, 1.25);  // as stored
    EXPECT_FLOAT_EQ(static_cast<float>(bound.contrast), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(bound.midtone), -0.25f);
    EXPECT_FLOAT_EQ(static_cast<float>(bound.color_contrast), 0.2f);
    EXPECT_FLOAT_EQ(static_cast<float>(bound.color_boost), -0.4f);
    EXPECT_TRUE(bound.developer);
}

TEST_P(SourceBoostPaths, ExposureCompensationScalesLinearLight) {
    State state;
    state.input.camera.exposure.compensation = 1.0f;
    const Rgba p = render(state, Image(3, 3, {0.2f, 0.4f, 0.6f, 1.0f})).at(1, 1);
    const float in[3] = {0.2f, 0.4f, 0.6f};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(p[c], std::pow(2.0f * std::pow(in[c], 2.4f), 1.0f / 2.4f), 1e-5f);
    }
    EXPECT_EQ(p.a, 1.0f);
}

TEST_P(SourceBoostPaths, DeveloperContrastSpreadsTonesAroundMidGrey) {
    State state;
    state.input.developer.enabled = true;
    state.input.developer.contrast.value = 50.0f;  // 0.5
    Image source(2, 1, {0.3f, 0.3f, 0.3f, 1.0f});
    source.at(1, 0) = {0.7f, 0.7f, 0.7f, 1.0f};
    const Image out = render(state, source);
    EXPECT_NEAR(out.at(0, 0).r, 0.5f - 0.2f * 1.5f, 1e-5f);
    EXPECT_NEAR(out.at(1, 0).g, 0.5f + 0.2f * 1.5f, 1e-5f);
}

TEST_P(SourceBoostPaths, LaunchesOverTheDestination) {
    render(state_of({"", 0.5f, true}), test::ramp(37, 23));
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_talvoren_source_boost 3x2"}));
}

INSTANTIATE_TEST_SUITE_P(Paths, SourceBoostPaths, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
