/*
 * Checks the scan grain kernel in two ways. The launch tests run it on a stream that records its
 * launches and compare grid sizes, bound arguments and launch order with worked-out numbers. The
 * property tests render a frame of three grey bands and measure what the noise added to each band.
 * The random number comes from a sequence shared by all kernels, so a test that compares two
 * renders reseeds before each one. Most renders use a softening radius of 0, which leaves the
 * frame beneath the noise untouched.
 */
#include "kernels/grain/scan_grain_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "tests/kernels/grain/grain_statistics.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using Args = ScanGrainKernel::Args;

constexpr char scan_grain[] = "kernel_scan_grain";

// Sets the fields the tests need in order to render; every other option keeps its default, and the
// expected numbers below depend on those defaults.
State grain_state() {
    State state;
    state.grain_options.available = true;
    state.grain_options.enabled = true;
    state.grain_options.type = 1;
    return state;
}

// Film type 1 with a value past the Film Resolution slider's end: a softening radius of 0, which
// the fast blur runs as a plain copy, so the noise lands on the frame itself.
State unsoftened() {
    State state = grain_state();
    state.grain_options.resolution_type = 1;
    state.grain_options.resolution_factor.value = 101.0f;
    return state;
}

// Runs the kernel on blank textures and returns its one recorded launch. Launches are cleared
// first, so earlier renders of the same test do not count. EXPECT_EQ does not stop the test, so
// at(0) throws if nothing was recorded, where an index would read past the end.
cudacpu::testing::Launch render_once(const State& state, int width, int height) {
    const Texture frame = test::blank(width, height, TextureDesc::rgba16_float);
    const Texture destination = test::blank(width, height, TextureDesc::rgba16_float);
    cudacpu::testing::clear_launches();
    ScanGrainKernel(test::stream(), state, frame, destination, true, "").process();
    const auto launches = test::launches_of(scan_grain);
    EXPECT_EQ(launches.size(), 1u);
    return launches.at(0);
}

class ScanGrainKernelTest : public test::KernelTest {};

TEST_F(ScanGrainKernelTest, DefaultsOnAFullHdFrame) {
    // The expected radius works out at 4.075 / 2.870 x 1.87 x 0.3408, about 0.905. Only the
    // constructor and the radius are used here; nothing is launched.
    const Texture frame = test::blank(1920, 1080, TextureDesc::rgba16_float);
    // e = 3100 / 1080; remap(resolution_factor) = 4.075; the amount's level is 0.3408.
    EXPECT_NEAR(
        ScanGrainKernel(test::stream(), grain_state(), frame, frame, true, "").softening_radius(),
        4.075 / (3100.0 / 1080.0) * 1.87 * 0.3408, 1e-6);

    State state = unsoftened();
    state.grain_options.cluster_size = 2.25f;
    state.grain_options.rotation = 0.75f;
    state.grain_options.color.value = 20.0f;
    const cudacpu::testing::Launch launch = render_once(state, 1920, 1080);
    // The grid counts blocks of 16 x 16 pixels, rounded up: 1920 / 16 = 120, and 1080 / 16 = 67.5
    // gives 68.
    EXPECT_EQ(launch.grid.x, 120u);
    EXPECT_EQ(launch.grid.y, 68u);
    EXPECT_FLOAT_EQ(launch.argument<float>(Args::size), 2.4f);
    // 0.5 x (0.68 x 0.2 + 0.12 x 0.04 + 0.2)
    EXPECT_NEAR(launch.argument<float>(Args::amount), 0.1704, 1e-6);
    EXPECT_NEAR(launch.argument<float>(Args::shadows), 0.57, 1e-6);
    EXPECT_NEAR(launch.argument<float>(Args::midtones), 0.7775, 1e-6);
    EXPECT_NEAR(launch.argument<float>(Args::highlights), 0.57, 1e-6);
    EXPECT_EQ(launch.argument<float>(Args::cluster_size), 2.25f);
    EXPECT_EQ(launch.argument<int>(Args::clustered), 1);
    // A slider value of 20 is bound as a fraction of 100. The cluster size and the rotation are
    // bound as they were set.
    EXPECT_FLOAT_EQ(launch.argument<float>(Args::color), 0.2f);
    EXPECT_EQ(launch.argument<float>(Args::rotation), 0.75f);
    // The sequence is not seeded in this test, so just the half-open range of the draw can be
    // checked.
    const float random = launch.argument<float>(Args::random);
    EXPECT_GE(random, 0.0f);
    EXPECT_LT(random, 1.0f);
}

TEST_F(ScanGrainKernelTest, TheGrainSizeFollowsTheFramesLargerSide) {
    struct Case {
        int width, height;
        double s;
    };
    // Both expected factors equal the height over 1080. The size is 2 x 2.4 = 4.8 for the first
    // frame and 1.852 x 2.4 = 4.444 for the second.
    for (const Case& c : {Case{3840, 2160, 2.0}, Case{1000, 2000, 2000.0 / 1080.0}}) {
        EXPECT_NEAR(render_once(unsoftened(), c.width, c.height).argument<float>(Args::size),
                    c.s * 2.4, 1e-5)
            << c.width << " x " << c.height;
    }
    EXPECT_NEAR(2000.0 / 1080.0, 1.852, 5e-4);
    // normalise(scale) = 1 + (value - 1) / 47.
    State larger = unsoftened();
    // With 48 the formula gives 1 + 47 / 47 = 2, twice the 2.4 bound at the default scale on this
    // frame.
    larger.grain_options.scale.value = 48.0f;
    EXPECT_FLOAT_EQ(render_once(larger, 1920, 1080).argument<float>(Args::size), 4.8f);
}

TEST_F(ScanGrainKernelTest, ColourlessGrainBindsTheTopOfTheChromaSlider) {
    State state = unsoftened();
    state.grain_options.is_colored = false;
    // Coloured grain would bind 10 / 100 = 0.1. With is_colored off the slider is ignored and 1.0
    // is bound.
    state.grain_options.color.value = 10.0f;
    EXPECT_EQ(render_once(state, 32, 16).argument<float>(Args::color), 1.0f);
}

// The resolution type picks the blur: the default one runs kernel_convolve_horizontal, type 1 runs
// kernel_convolve2_line, and each check also makes sure the other blur stayed out. The noise
// kernel comes last, after the softening; a 24 x 16 frame takes 2 x 1 blocks.
TEST_F(ScanGrainKernelTest, TheSofteningRunsWhateverItsRadiusAndTheFilmTypeChoosesIt) {
    const Texture frame = test::upload(test::varied(24, 16));
    ScanGrainKernel(test::stream(), grain_state(), frame, test::blank(24, 16), true, "").process();
    EXPECT_FALSE(test::launches_of("kernel_convolve_horizontal").empty());
    EXPECT_TRUE(test::launches_of("kernel_convolve2_line").empty());
    EXPECT_EQ(test::recorded_launches().back(), "kernel_scan_grain 2x1");

    // Without this the first run's kernel_convolve_horizontal would still be recorded, and the
    // emptiness check below would fail.
    cudacpu::testing::clear_launches();
    State positive = grain_state();
    positive.grain_options.resolution_type = 1;
    ScanGrainKernel(test::stream(), positive, frame, test::blank(24, 16), true, "").process();
    EXPECT_FALSE(test::launches_of("kernel_convolve2_line").empty());
    EXPECT_TRUE(test::launches_of("kernel_convolve_horizontal").empty());

    // Radius 0: the blur's copy.
    cudacpu::testing::clear_launches();
    ScanGrainKernel(test::stream(), unsoftened(), frame, test::blank(24, 16), true, "").process();
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_talvoren_pass 2x1", "kernel_scan_grain 2x1"}));
}

// A null texture on either side makes process() return without a launch and without an exception.
// Nothing is cleared here, so making the blank texture must record no launch either.
TEST_F(ScanGrainKernelTest, WithoutASourceOrADestinationNothingRuns) {
    const Texture frame = test::blank(8, 8);
    ScanGrainKernel(test::stream(), grain_state(), nullptr, frame, true, "").process();
    ScanGrainKernel(test::stream(), grain_state(), frame, nullptr, true, "").process();
    EXPECT_TRUE(test::recorded_launches().empty());
}

// ---- what the noise does to the frame, on both paths ----

class ScanGrainPropertyTest : public test::PathTest<> {
  protected:
    // A band holds 128 x 40 = 5120 pixels, and the whole frame is 128 x 120.
    static constexpr int width = 128;
    static constexpr int band = 40;

    // Reseeding before the render gives every call with the same seed the same random number.
    // Differences between two results then come from the state or the frame, not from a new
    // pattern.
    test::Image render(const State& state, const test::Image& image, unsigned seed = 7) {
        ScanGrainKernel::reseed(seed);
        const Texture destination = test::blank(image.width, image.height);
        ScanGrainKernel(test::stream(), state, test::upload(image), destination, true, "")
            .process();
        return test::download(destination);
    }

    // Index 0 is the shadows, 1 the midtones and 2 the highlights. Band 1, for example, covers
    // rows 40 to 79. The grain is measured against the clean frame, so `out` must be a render of
    // it.
    test::GrainStatistics band_statistics(const test::Image& out, int index) const {
        return test::grain_statistics(frame, out, index * band, (index + 1) * band);
    }

    const test::Image frame = test::tone_bands(width, band);
    const State state = unsoftened();
};

// As for the film grain: 0.15 of the deviation is some seven standard errors of the mean of a
// band's 5120 pixels in clusters about 1.5 pixels wide.
TEST_P(ScanGrainPropertyTest, TheMeanOfEveryToneRangeIsKept) {
    // The variance must be above 0 for the bound on the mean to say anything: it is given in units
    // of the deviation.
    const test::Image out = render(state, frame);
    for (int b = 0; b < 3; ++b) {
        const test::GrainStatistics stats = band_statistics(out, b);
        EXPECT_GT(stats.variance, 0.0) << b;
        EXPECT_LT(std::fabs(stats.mean), 0.15 * std::sqrt(stats.variance)) << b;
    }
}

TEST_P(ScanGrainPropertyTest, VarianceGrowsWithAmountAndEachToneControlInItsOwnRange) {
    using Slider = states::SliderValue states::Grain::*;
    // The order matters: control 0 is the overall amount, and control b + 1 is the tone control of
    // band b. The test below relies on this to decide which bands should change.
    const Slider controls[4] = {&states::Grain::amount, &states::Grain::shadows,
                                &states::Grain::midtones, &states::Grain::highlights};
    for (int control = 0; control < 4; ++control) {
        std::vector<test::Image> outs;
        for (const float value : {0.0f, 50.0f, 100.0f}) {
            State s = state;
            (s.grain_options.*controls[control]).value = value;
            outs.push_back(render(s, frame));
        }
        // Neighbouring slider values are compared, 50 with 0 and 100 with 50, so the growth has to
        // be strict over both halves of the slider.
        for (std::size_t i = 1; i < outs.size(); ++i) {
            for (int b = 0; b < 3; ++b) {
                const double now = band_statistics(outs[i], b).variance;
                const double before = band_statistics(outs[i - 1], b).variance;
                // For the midtones, control 2, band 1 must gain variance while bands 0 and 2 stay
                // the same. Equality can be exact because the seed is the same and the band levels
                // lie outside the other controls' ranges.
                if (control == 0 || control == b + 1) {
                    EXPECT_GT(now, before) << "control " << control << " band " << b;
                } else {
                    EXPECT_EQ(now, before) << "control " << control << " band " << b;
                }
            }
        }
    }
}

TEST_P(ScanGrainPropertyTest, ChromaGivesTheGrainItsColour) {
    // Starts below 0 so that the first result, exactly 0, passes the strict comparison.
    double last = -1.0;
    for (const float chroma : {0.0f, 50.0f, 100.0f}) {
        State s = state;
        s.grain_options.color.value = chroma;
        const test::Image out = render(s, frame);
        const double colour = band_statistics(out, 1).colour;
        // Without chroma the red and green grain are the same number, so their difference is
        // exactly 0 and not merely small.
        if (chroma == 0.0f) {
            EXPECT_EQ(colour, 0.0);
        }
        EXPECT_GT(colour, last) << chroma;
        last = colour;
    }
}

TEST_P(ScanGrainPropertyTest, ThePatternFollowsTheRandomNumber) {
    const test::Image first = render(state, frame, 7);
    EXPECT_TRUE(test::images_match(first, render(state, frame, 7), test::bit_exact));
    EXPECT_FALSE(test::images_match(first, render(state, frame, 8), test::bit_exact));
}

TEST_P(ScanGrainPropertyTest, ANonFinitePixelStaysInPlaceAndSpoilsNothingAround) {
    test::Image spoiled = frame;
    test::put_non_finite_rows(spoiled, 50);
    // The spoilt rows come out as they went in (any NaN for a NaN), every other pixel as from
    // the clean frame.
    test::Image expected = render(state, frame);
    test::put_non_finite_rows(expected, 50);
    EXPECT_TRUE(test::images_match(expected, render(state, spoiled), test::Tolerance{}));
}

INSTANTIATE_TEST_SUITE_P(Paths, ScanGrainPropertyTest, test::both_paths, test::path_test_name);

class ScanGrainPathsTest : public test::KernelTest {};

TEST_F(ScanGrainPathsTest, BothPathsAgreeBitForBit) {
    for (const test::Extent extent : test::odd_extents) {
        const test::Image image = test::ramp(extent.width, extent.height);
        const test::PathImages images = test::render_both_paths([&] {
            // Reseeded inside the lambda, which runs once for each path. Seeding once outside
            // would give the second path the next draw and so another pattern.
            ScanGrainKernel::reseed(3);
            const Texture destination = test::blank(extent.width, extent.height);
            ScanGrainKernel(test::stream(), unsoftened(), test::upload(image), destination, true,
                            "")
                .process();
            return test::download(destination);
        });
        EXPECT_TRUE(test::images_match(images.block, images.per_pixel, test::bit_exact));
    }
}

}  // namespace
}  // namespace talvoren
