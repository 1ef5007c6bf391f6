/*
 * Exercises the whole film grain step, from the settings record to the finished frame. The first
 * tests check what the kernel works out on construction: canvas ratio, softening radius and grain
 * texture size. The next read the recorded launches, where softening or a plain copy comes first,
 * then the generator, then the resampler, and check the bound arguments. The property tests render
 * a frame of three tone bands and measure the added grain; they reseed the shared random source
 * first, so renders with equal seeds differ only by the setting under test.
 */
#include "kernels/grain/film_grain_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "kernels/grain/film_grain_resampler.h"
#include "tests/kernels/grain/grain_statistics.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using Generator = FilmGrainGenerator::Args;
using Resampler = impl::FilmGrainKernelImpl::Args;

// The kernel names under which launches are looked up; the Generator and Resampler aliases above
// index the arguments of those launches.
constexpr char generator[] = "kernel_film_grain_generator";
constexpr char resampler[] = "kernel_film_grain_resampler";

// The grain section on, as the records come.
State grain_state() {
    State state;
    state.grain_options.available = true;
    state.grain_options.enabled = true;
    return state;
}

// A value past the Film Resolution slider's end makes the softening radius 0: the frame then
// reaches the resampler unsoftened, which the property tests compare against.
State unsoftened(int width, int height) {
    State state = grain_state();
    state.grain_options.resolution_factor.value = 101.0f;
    // A canvas equal to the frame gives a ratio of 1, so the grain texture has one texel for each
    // pixel.
    state.grain_options.canvas_size = {static_cast<float>(width), static_cast<float>(height)};
    return state;
}

// Plain arithmetic of the value records: remap, normalise and the level curve.
double level(double value, double min = 0.0, double max = 100.0) {
    // With the default range n is value / 100. Slider 50 gives 0.34 + 0.03 + 0.2 = 0.57, 75 gives
    // 0.7775, and the ends 0 and 100 give 0.2 and 1.0: a slider at 0 does not mean a level of 0.
    const double n = (value - min) / (max - min) + min;
    return 0.68 * n + 0.12 * n * n + 0.2;
}

class FilmGrainKernelTest : public test::KernelTest {};

TEST_F(FilmGrainKernelTest, DefaultsOnAFullHdFrame) {
    const Texture frame = test::blank(1920, 1080, TextureDesc::rgba16_float);
    const FilmGrainKernel kernel(test::stream(), grain_state(), frame, frame, true, "");
    // e = max(5200 / 1920, 3100 / 1080); remap(resolution_factor) = 0.1 + 15.9 x 0.25 = 4.075;
    // a = 0.2: 0.3 x 0.04 + 0.14 + 0.05 = 0.202.
    const double e = 3100.0 / 1080.0;
    EXPECT_NEAR(kernel.canvas_ratio(), e, 1e-6);
    // The line above repeats the derivation; the rounded figure catches a slip in the derivation
    // itself. The softening radius is checked in the same two ways.
    EXPECT_NEAR(kernel.canvas_ratio(), 2.870, 5e-4);
    EXPECT_NEAR(kernel.softening_radius(), 1.0 * 4.075 / e * 1.6 * 0.202, 1e-6);
    EXPECT_NEAR(kernel.softening_radius(), 0.459, 5e-4);
    const TextureDesc grain = kernel.grain_desc();
    // The height decides the ratio, 2.870 against 5200 / 1920 = 2.708 for the width. The texture
    // therefore takes the full 3100 rows, and 1920 x 2.870 = 5511 columns, more than the canvas's
    // 5200.
    EXPECT_EQ(grain.width, 5511u);
    EXPECT_EQ(grain.height, 3100u);
    EXPECT_EQ(grain.pixel_format, default_pixel_format);
    EXPECT_EQ(grain.mem_flags, 8u);
}

TEST_F(FilmGrainKernelTest, TheGrainTextureIsClampedToTheDevicesLimitAndNeverEmpty) {
    // A device of its own: the layer keeps a device's limits for the life of its stream.
    cudacpu::testing::set_device_count(3);
    cudaDeviceProp small = cudacpu::testing::default_device_properties();
    small.maxTexture2D[0] = 64;
    small.maxTexture2D[1] = 40;
    // This has to come before test::stream(2), because the limits are kept once the stream exists.
    cudacpu::testing::set_device_properties(2, small);
    const void* queue = test::stream(2);
    const Texture frame = test::blank(40, 20);

    State state = grain_state();
    state.grain_options.canvas_size = {100.0f, 50.0f};  // e = 2.5: 100 x 50 wanted
    const TextureDesc clamped = FilmGrainKernel(queue, state, frame, frame, true, "").grain_desc();
    // Width and height are clamped separately, so the 2 : 1 shape is not kept: 100 x 50 becomes 64
    // x 40.
    EXPECT_EQ(clamped.width, 64u);
    EXPECT_EQ(clamped.height, 40u);

    // A canvas of 0 would ask for a texture of 0 x 0 texels; the size is raised to 1 x 1.
    state.grain_options.canvas_size = {0.0f, 0.0f};
    const TextureDesc least = FilmGrainKernel(queue, state, frame, frame, true, "").grain_desc();
    EXPECT_EQ(least.width, 1u);
    EXPECT_EQ(least.height, 1u);
}

TEST_F(FilmGrainKernelTest, TheCanvasIsTakenOnceAndTheOptionsOnEveryUpdate) {
    State state = grain_state();
    state.grain_options.canvas_size = {40.0f, 20.0f};
    const Texture frame = test::blank(20, 10);
    FilmGrainKernel kernel(test::stream(), state, frame, frame, true, "");
    // The new canvas would give a ratio of 20; the ratio must stay at the 40 / 20 = 2 taken by the
    // constructor, while cluster size and rotation follow the update.
    state.grain_options.canvas_size = {400.0f, 200.0f};
    state.grain_options.cluster_size = 2.5f;
    state.grain_options.rotation = 0.25f;
    kernel.update(state);
    EXPECT_EQ(kernel.canvas_ratio(), 2.0f);
    EXPECT_EQ(kernel.get_options().cluster_size, 2.5f);
    EXPECT_EQ(kernel.get_options().rotation, 0.25f);
}

TEST_F(FilmGrainKernelTest, WithoutASourceOrADestinationNothingRuns) {
    const Texture frame = test::blank(8, 8);
    FilmGrainKernel(test::stream(), grain_state(), nullptr, frame, true, "").process();
    FilmGrainKernel(test::stream(), grain_state(), frame, nullptr, true, "").process();
    // The list is empty altogether: with either texture absent the softening and the generator are
    // skipped too, not just the final resampling.
    EXPECT_TRUE(test::recorded_launches().empty());
}

// One scale value reaches two kernels in different ways: the generator receives it clamped, the
// resampler receives an unclamped linear remap of it, which the test works out itself.
struct BindingCase {
    const char* name;
    float scale;
    bool is_colored;
    float color;
    float generator_scale;  // clamped to 0.5 .. 1.4
    // The slider's percentage as a fraction, or 1.0 when the grain is not coloured, whatever the
    // slider says.
    double generator_color;
};

class FilmGrainBindingTest : public test::KernelTest,
                             public ::testing::WithParamInterface<BindingCase> {};

TEST_P(FilmGrainBindingTest, TheStepsAndWhatTheyBind) {
    const BindingCase& c = GetParam();
    State state = grain_state();
    // A small canvas keeps the grain texture small: e = 2.5, 60 x 40 texels.
    state.grain_options.canvas_size = {60.0f, 40.0f};
    state.grain_options.scale.value = c.scale;
    state.grain_options.is_colored = c.is_colored;
    state.grain_options.color.value = c.color;
    state.grain_options.cluster_size = 2.25f;
    state.grain_options.rotation = 0.75f;
    // Both sides give the same ratio here, 60 / 24 = 40 / 16 = 2.5.
    const Texture destination = test::blank(24, 16);
    FilmGrainKernel(test::stream(), state, test::upload(test::varied(24, 16)), destination, true,
                    "")
        .process();

    // The optical softening's passes, then one launch of each grain step.
    std::vector<std::string> steps = test::recorded_launches();
    // Only the last two steps are pinned, since the number of softening passes is left open. The
    // assertion also keeps size() - 2, which is unsigned, from wrapping round.
    ASSERT_GE(steps.size(), 2u);
    // The generator covers the 60 x 40 grain texture and the resampler the 24 x 16 frame; in
    // blocks of 16, rounded up, that is 4 x 3 and 2 x 1.
    EXPECT_EQ(steps[steps.size() - 2], "kernel_film_grain_generator 4x3");
    EXPECT_EQ(steps.back(), "kernel_film_grain_resampler 2x1");
    // The default resolution type softens with the convolve kernel and leaves the fast blur alone;
    // FilmTypeOneSoftensWithTheFastBlur checks the reverse.
    EXPECT_FALSE(test::launches_of("kernel_convolve_horizontal").empty());
    EXPECT_TRUE(test::launches_of("kernel_convolve2_line").empty());

    const auto generated = test::launches_of(generator);
    ASSERT_EQ(generated.size(), 1u);
    const cudacpu::testing::Launch& g = generated[0];
    EXPECT_EQ(g.argument<int>(Generator::octaves), 1);
    EXPECT_EQ(g.argument<float>(Generator::cluster_size), 2.25f);
    EXPECT_EQ(g.argument<float>(Generator::scale), c.generator_scale);
    EXPECT_EQ(g.argument<int>(Generator::clustered), 1);
    EXPECT_NEAR(g.argument<float>(Generator::color), c.generator_color, 1e-7);
    EXPECT_EQ(g.argument<float>(Generator::rotation), 0.75f);
    // Nothing reseeds the generator in this test, so the number itself is unknown and only its
    // half-open range is checked.
    const float random = g.argument<float>(Generator::random);
    EXPECT_GE(random, 0.0f);
    EXPECT_LT(random, 1.0f);

    const auto resampled = test::launches_of(resampler);
    ASSERT_EQ(resampled.size(), 1u);
    const cudacpu::testing::Launch& r = resampled[0];
    // The resampler's size is the unclamped remap of scale onto 1 .. 2.5.
    EXPECT_NEAR(r.argument<float>(Resampler::size), 1.0 + 1.5 * (c.scale - 1.0) / 47.0, 1e-6);
    // The level curve at the default amount of 20: 0.68 x 0.2 + 0.12 x 0.04 + 0.2 = 0.3408.
    EXPECT_NEAR(r.argument<float>(Resampler::amount), 0.3408, 1e-6);
    EXPECT_NEAR(r.argument<float>(Resampler::shadows), level(50), 1e-6);
    // The default record has the midtones at 75, above the 50 of the shadows and highlights.
    EXPECT_NEAR(r.argument<float>(Resampler::midtones), level(75), 1e-6);
    EXPECT_NEAR(r.argument<float>(Resampler::highlights), level(50), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Records, FilmGrainBindingTest,
    ::testing::Values(BindingCase{"defaults", 1.0f, true, 50.0f, 1.0f, 0.5},
                      BindingCase{"small_scale", 0.2f, true, 20.0f, 0.5f, 0.2},
                      BindingCase{"large_scale", 40.0f, true, 80.0f, 1.4f, 0.8},
                      BindingCase{"inside", 1.2f, true, 0.0f, 1.2f, 0.0},
                      BindingCase{"not_colored", 1.0f, false, 30.0f, 1.0f, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilmGrainKernelTest, FilmTypeOneSoftensWithTheFastBlur) {
    State state = grain_state();
    state.grain_options.canvas_size = {24.0f, 16.0f};
    state.grain_options.resolution_type = 1;
    FilmGrainKernel(test::stream(), state, test::upload(test::varied(24, 16)), test::blank(24, 16),
                    true, "")
        .process();
    EXPECT_FALSE(test::launches_of("kernel_convolve2_line").empty());
    EXPECT_TRUE(test::launches_of("kernel_convolve_horizontal").empty());
}

TEST_F(FilmGrainKernelTest, WithoutSofteningTheSourceIsCopiedBeforeTheGrain) {
    const test::Image frame = test::varied(24, 16);
    const Texture destination = test::blank(24, 16);
    FilmGrainKernel kernel(test::stream(), unsoftened(24, 16), test::upload(frame), destination,
                           true, "");
    // Any other radius would add softening passes, and the list of launches below would no longer
    // apply.
    ASSERT_EQ(kernel.softening_radius(), 0.0f);
    // A black gate mask lets no grain through: what is left is what the resampler read.
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    TextureDesc mask_desc;
    // A single texel is enough, since the mask is stretched over the whole frame.
    mask_desc.width = 1;
    mask_desc.height = 1;
    kernel.set_overscan_mask(mask_desc.make(test::stream(), black));
    kernel.process();
    // The generator runs even though the mask blocks its grain; coverage only takes effect in the
    // resampler. The copy must come first because the resampler adds grain to the frame already
    // prepared for it.
    EXPECT_EQ(
        test::recorded_launches(),
        (std::vector<std::string>{"kernel_talvoren_pass 2x1", "kernel_film_grain_generator 2x1",
                                  "kernel_film_grain_resampler 2x1"}));
    EXPECT_TRUE(test::images_match(frame, test::download(destination), test::bit_exact));
}

// ---- what the grain does to the frame, on both paths ----

class FilmGrainPropertyTest : public test::PathTest<> {
  protected:
    static constexpr int width = 128;
    // Rows in one tone band. With three bands the frame is 128 x 120, and one band holds 128 x 40
    // = 5120 pixels.
    static constexpr int band = 40;

    // The frame with grain from a render whose random number comes from `seed`.
    test::Image render(const State& state, const test::Image& frame, unsigned seed = 7,
                       const Texture& mask = nullptr) {
        // Seeding before the kernel is built and run fixes the pattern. Renders that share a seed
        // then carry the same grain, so comparing them needs no statistical allowance.
        FilmGrainGenerator::reseed(seed);
        const Texture destination = test::blank(frame.width, frame.height);
        FilmGrainKernel kernel(test::stream(), state, test::upload(frame), destination, true, "");
        if (mask != nullptr) {
            kernel.set_overscan_mask(mask);
        }
        kernel.process();
        return test::download(destination);
    }

    // Band 0 is the shadows, 1 the midtones and 2 the highlights; index 1 passes rows 40 and 80.
    test::GrainStatistics band_statistics(const test::Image& frame, const test::Image& out,
                                          int index) {
        return test::grain_statistics(frame, out, index * band, (index + 1) * band);
    }

    const test::Image frame = test::tone_bands(width, band);
    // Shared starting point, softening off, so that out minus frame is grain alone; tests copy it
    // before changing a setting.
    const State state = unsoftened(width, 3 * band);
};

// The grain's mean is 0: over a band of 5120 pixels in clusters about 1.6 pixels wide the mean
// of the added grain has a standard error near 1/45 of its deviation; 0.15 of it is about seven
// standard errors.
TEST_P(FilmGrainPropertyTest, TheMeanOfEveryToneRangeIsKept) {
    for (const float amount : {20.0f, 100.0f}) {
        State s = state;
        s.grain_options.amount.value = amount;
        const test::Image out = render(s, frame);
        for (int b = 0; b < 3; ++b) {
            const test::GrainStatistics stats = band_statistics(frame, out, b);
            EXPECT_GT(stats.variance, 0.0) << b;
            // The bound is scaled by the band's own deviation, so one factor serves weak and
            // strong grain alike.
            EXPECT_LT(std::fabs(stats.mean), 0.15 * std::sqrt(stats.variance))
                << "band " << b << " amount " << amount;
        }
    }
}

TEST_P(FilmGrainPropertyTest, VarianceGrowsWithAmount) {
    std::vector<double> variance;
    for (const float amount : {0.0f, 25.0f, 50.0f, 75.0f, 100.0f}) {
        State s = state;
        s.grain_options.amount.value = amount;
        // One seed for the five renders means one pattern at five strengths, so strict growth can
        // be asked for. Amount 0 is a valid start: its level is 0.2, not 0.
        variance.push_back(band_statistics(frame, render(s, frame), 1).variance);
    }
    for (std::size_t i = 1; i < variance.size(); ++i) {
        EXPECT_GT(variance[i], variance[i - 1]) << i;
    }
}

TEST_P(FilmGrainPropertyTest, EachToneControlActsInItsOwnRangeOnly) {
    using Slider = states::SliderValue states::Grain::*;
    // Listed in the order of the bands, so that index own names both the control and the band it
    // should move.
    const Slider controls[3] = {&states::Grain::shadows, &states::Grain::midtones,
                                &states::Grain::highlights};
    for (int own = 0; own < 3; ++own) {
        std::vector<test::Image> outs;
        for (const float value : {0.0f, 50.0f, 100.0f}) {
            State s = state;
            (s.grain_options.*controls[own]).value = value;
            outs.push_back(render(s, frame));
        }
        for (std::size_t i = 1; i < outs.size(); ++i) {
            EXPECT_GT(band_statistics(frame, outs[i], own).variance,
                      band_statistics(frame, outs[i - 1], own).variance)
                << "control " << own;
            for (int other = 0; other < 3; ++other) {
                if (other == own) {
                    continue;
                }
                for (int y = other * band; y < (other + 1) * band; ++y) {
                    for (int x = 0; x < width; ++x) {
                        // Exact equality requires the band's tone to lie where the changed control
                        // has a weight of exactly 0; a tone on the slope between two ranges would
                        // move with both controls.
                        ASSERT_EQ(outs[i].at(x, y), outs[0].at(x, y))
                            << "control " << own << " moved band " << other;
                    }
                }
            }
        }
    }
}

TEST_P(FilmGrainPropertyTest, ChromaGivesTheGrainItsColour) {
    std::vector<test::Image> outs;
    for (const float chroma : {0.0f, 25.0f, 50.0f, 75.0f, 100.0f}) {
        State s = state;
        s.grain_options.color.value = chroma;
        outs.push_back(render(s, frame));
    }
    // Chroma 0: one grain in the three channels of a grey frame.
    for (const test::Rgba& p : outs[0].pixels) {
        ASSERT_EQ(p.r, p.g);
        ASSERT_EQ(p.g, p.b);
    }
    for (std::size_t i = 1; i < outs.size(); ++i) {
        // Measured in the midtone band only; the pattern's seed is the same throughout, so the
        // growth comes from the chroma setting.
        EXPECT_GT(band_statistics(frame, outs[i], 1).colour,
                  band_statistics(frame, outs[i - 1], 1).colour)
            << i;
    }
    // Without colour the record binds 1.0, the top of the slider: the most colourful grain.
    State plain = state;
    plain.grain_options.is_colored = false;
    // Chroma 0 is the furthest value from the 1.0 expected, so a match with the render at 100
    // shows that the slider is ignored.
    plain.grain_options.color.value = 0.0f;
    EXPECT_TRUE(test::images_match(outs.back(), render(plain, frame), test::bit_exact));
}

TEST_P(FilmGrainPropertyTest, ThePatternFollowsTheRandomNumber) {
    const test::Image first = render(state, frame, 7);
    EXPECT_TRUE(test::images_match(first, render(state, frame, 7), test::bit_exact));
    EXPECT_FALSE(test::images_match(first, render(state, frame, 8), test::bit_exact));
}

TEST_P(FilmGrainPropertyTest, TheGateMaskIsTheGrainsCoverage) {
    const auto mask_of = [](float value) {
        const float texel[4] = {value, value, value, 1.0f};
        TextureDesc desc;
        desc.width = 1;
        desc.height = 1;
        return desc.make(test::stream(), texel);
    };
    // Coverage 0 must return the source exactly, and coverage 1 must equal a render for which no
    // mask was set.
    EXPECT_TRUE(test::images_match(frame, render(state, frame, 7, mask_of(0.0f)), test::bit_exact));
    EXPECT_TRUE(test::images_match(render(state, frame), render(state, frame, 7, mask_of(1.0f)),
                                   test::bit_exact));
}

TEST_P(FilmGrainPropertyTest, ANonFinitePixelStaysInPlaceAndSpoilsNothingAround) {
    // The softening radius is 0 here, so the test covers the copy and the resampler, not a blur
    // that reads neighbouring pixels.
    test::Image spoiled = frame;
    test::put_non_finite_rows(spoiled, 50);
    // The spoilt rows come out as they went in (any NaN for a NaN), every other pixel as from
    // the clean frame.
    test::Image expected = render(state, frame);
    // Writing the rows over the clean render states the expectation directly: no grain in them,
    // and unchanged grain right up to their edges.
    test::put_non_finite_rows(expected, 50);
    EXPECT_TRUE(test::images_match(expected, render(state, spoiled), test::Tolerance{}));
}

INSTANTIATE_TEST_SUITE_P(Paths, FilmGrainPropertyTest, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
