/*
 * Runs the whole film bloom on small frames and checks its working size, its sequence of launches,
 * the settings that reach the final blend and properties of the finished image. A test edits the
 * fixture's bloom settings first and then calls run, which builds a kernel from them, processes
 * one frame and downloads the result. Tests about what a kernel keeps between frames build one
 * themselves and process several frames with it. Launches add up in a shared record, so a test
 * that counts them over several runs clears it before each one.
 */
#include "kernels/bloom/film_bloom_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

// The base fixture is a parameter so that the same helpers serve both the plain tests and those
// repeated on each path.
template <typename Fixture>
class FilmBloomFixture : public Fixture {
  protected:
    // Must stay declared before bloom, which refers into it: members are initialised in order of
    // declaration.
    State state = default_state();
    states::Bloom& bloom = state.bloom_options;

    FilmBloomKernel make_kernel() const {
        return FilmBloomKernel(test::stream(), state, nullptr, nullptr, false, "");
    }

    // Each call uses a new kernel, so no working texture or fallback mask carries over from one
    // run to the next. The settings must be in place before the call.
    Image run(const Image& source) const {
        const Texture out = test::blank(source.width, source.height);
        make_kernel().process(test::upload(source), out);
        return test::download(out);
    }
};

using FilmBloomTest = FilmBloomFixture<test::KernelTest>;
// The properties of the finished frame, on both paths.
class FilmBloomPaths : public FilmBloomFixture<test::PathTest<>> {};

// A 2 x 2 block centred on (129, 73), so the frame is symmetric about it at full and half size.
Image bright_point(Rgba colour) {
    // Black around the block, so whatever appears outside it is glow. At half size the block fills
    // exactly one texel, (64, 36), whose centre 64.5 x 2 = 129 is still the centre of symmetry.
    Image image(256, 144, {0.0f, 0.0f, 0.0f, 1.0f});
    for (int y = 72; y < 74; ++y) {
        for (int x = 128; x < 130; ++x) {
            image.at(x, y) = colour;
        }
    }
    return image;
}

// Light added over the source, summed, and its spread about the point.
struct GlowMeasure {
    // Sum of the green differences over all pixels.
    double energy = 0.0;
    // Root mean square distance from the point in pixels, weighted by the added light.
    double spread = 0.0;
};

// Expects a source from bright_point, since the centre (129, 73) is fixed here. Without any glow
// the energy is 0 and the spread 0 / 0 = NaN, which fails every greater-than check made on it.
GlowMeasure measure_glow(const Image& source, const Image& result) {
    GlowMeasure m;
    double second = 0.0;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const double added = result.at(x, y).g - source.at(x, y).g;
            // Distances run from pixel centres: columns 128 and 129 lie at -0.5 and +0.5.
            const double dx = x + 0.5 - 129.0;
            const double dy = y + 0.5 - 73.0;
            m.energy += added;
            second += added * (dx * dx + dy * dy);
        }
    }
    m.spread = std::sqrt(second / m.energy);
    return m;
}

// An HDR frame with negatives and a few very bright patches.
Image hdr_frame() {
    // The range straddles the glow threshold of 0.6, so some of the background glows too, and the
    // negatives test that the glow does not darken them.
    Image image = test::random_image(256, 144, -0.2f, 1.5f, 11);
    for (int y = 30; y < 40; ++y) {
        for (int x = 50; x < 58; ++x) {
            image.at(x, y) = {12.0f, 6.0f, 2.0f, 1.0f};
        }
    }
    // A single very bright pixel, with alpha 0.5 so that a result with alpha forced to 1 would be
    // noticed.
    image.at(200, 100) = {80.0f, 80.0f, 80.0f, 0.5f};
    return image;
}

// A source size and basic height with the working size expected from them.
struct WorkingCase {
    std::uint64_t width;
    std::uint64_t height;
    float basic_size;
    std::uint64_t working_width;
    std::uint64_t working_height;
};

class WorkingSizeTest : public FilmBloomTest, public testing::WithParamInterface<WorkingCase> {};

// The height is brought down to basic_size and the width by the same factor, but a smaller source
// is not enlarged: 3840 x 2160 at 1080 halves to 1920 x 1080, while 1280 x 720 stays.
TEST_P(WorkingSizeTest, ScalesToTheBasicHeightAndNeverToNothing) {
    const WorkingCase& c = GetParam();
    bloom.basic_size = c.basic_size;
    FilmBloomKernel kernel = make_kernel();
    TextureDesc desc;
    desc.width = c.width;
    desc.height = c.height;
    // The working size needs only the source's description, so no pixels are uploaded and nothing
    // is processed.
    kernel.set_source(desc.make(test::stream()));
    const TextureDesc working = kernel.working_desc();
    EXPECT_EQ(working.width, c.working_width);
    EXPECT_EQ(working.height, c.working_height);
    EXPECT_EQ(working.mem_flags, 8u);
    EXPECT_EQ(working.pixel_format, TextureDesc::rgba32_float);
}

// The edge cases: a basic size of zero or below ends at 1 x 1, a NaN keeps the source size, and
// 1000 x 500 at a height of 1 scales by 1/500 to 2 x 1.
INSTANTIATE_TEST_SUITE_P(
    Sources, WorkingSizeTest,
    testing::Values(WorkingCase{3840, 2160, 1080.0f, 1920, 1080},
                    WorkingCase{1920, 1080, 1080.0f, 1920, 1080},
                    WorkingCase{1280, 720, 1080.0f, 1280, 720}, WorkingCase{7, 3, 1080.0f, 7, 3},
                    WorkingCase{100, 50, 0.0f, 1, 1}, WorkingCase{100, 50, -20.0f, 1, 1},
                    WorkingCase{1000, 500, 1.0f, 2, 1}, WorkingCase{640, 360, NAN, 640, 360}));

// Grids count groups of 16 x 16 pixels, rounded up: 256 x 144 gives 16 x 9. At a step of 2 the
// image is 128 x 72, hence 8 x 5, and at a step of 16 it is 16 x 9, hence 1 x 1. The order is part
// of the check, and the blend must stay last because another test replaces the last entry.
const std::vector<std::string> default_launches_256x144 = {
    "kernel_box_average 16x9",
    // edges: softening of radius 8.5, derivative, softening of radius 5, all in the half-stored
    // edge mask
    "kernel_convolve2_line 16x9",
    "kernel_convolve2_line 16x9",
    "kernel_derivative_edges 16x9",
    "kernel_convolve2_line 16x9",
    "kernel_convolve2_line 16x9",
    // emitter: threshold, inverse mask blurred with 268.8 at a step of 16, glow blurred with 8.4
    "kernel_glowUpperThreshold 16x9",
    "kernel_glowReveresedEdges 16x9",
    "kernel_bilinear 1x1",
    "kernel_convolve2_line 1x1",
    "kernel_convolve2_line 1x1",
    "kernel_bilinear 16x9",
    "kernel_convolve2_line 16x9",
    "kernel_convolve2_line 16x9",
    "kernel_glowBrightness 16x9",
    "kernel_glowBlendInverseMask 16x9",
    "kernel_glowMaskBlender 16x9",
    // wide blur of radius 25.2 at a step of 2
    "kernel_talvoren_pass 8x5",
    "kernel_convolve2_line 8x5",
    "kernel_convolve2_line 8x5",
    "kernel_bilinear 16x9",
    "kernel_glowBlender 16x9",
};

TEST_F(FilmBloomTest, OneProcessLaunchesTheWholePathAtTheWorkingSize) {
    // Grey 0.5 lies below the threshold, yet every pass is launched: the path does not depend on
    // the frame's content.
    run(Image(256, 144, {0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(test::recorded_launches(), default_launches_256x144);
}

TEST_F(FilmBloomTest, TheBlendersGetTheRemappedSettings) {
    // The default record: no mask view, "Save Lights" 1, impact 0.6, saturation 1; then other
    // values, so that none is a default that happens to match.
    struct Case {
        // The values expected at the blend kernel, after the remap.
        bool mask_view;
        float lights_mask_level;
        float impact;
        float saturation;
    };
    const Image source(32, 16, {2.0f, 2.0f, 2.0f, 1.0f});
    for (const Case& c : {Case{false, 1.0f, 0.6f, 1.0f}, Case{true, 0.4f, 0.25f, 0.5f}}) {
        // The first case reads the untouched defaults, so it has to run before this branch changes
        // the shared settings.
        if (c.mask_view) {
            bloom.mask_view.mode = true;
            bloom.lights_mask_level.value = 40.0f;
            bloom.impact.value = 25.0f;
            // A range of its own: 2 in 0..4 onto 0..1 gives 0.5, which shows that the range is
            // used and not just the value.
            bloom.saturation = {2.0f, 0.0f, 4.0f, 0.0f, 1.0f};
        }
        // Drops the previous case's launches, or the count of blends below would be 2.
        cudacpu::testing::clear_launches();
        run(source);
        const auto blends = test::launches_of("kernel_glowBlender");
        ASSERT_EQ(blends.size(), 1u);
        using Args = FilmBloomKernel::BlenderArgs;
        EXPECT_EQ(blends[0].argument<bool>(Args::mask_view), c.mask_view);
        EXPECT_FLOAT_EQ(blends[0].argument<float>(Args::lights_mask_level), c.lights_mask_level);
        EXPECT_FLOAT_EQ(blends[0].argument<float>(Args::impact), c.impact);
        EXPECT_FLOAT_EQ(blends[0].argument<float>(Args::saturation), c.saturation);
    }
}

TEST_F(FilmBloomTest, ATallerSourceIsReducedAndBlendedAtFullSize) {
    // basic_size 144 on a 288-line source: the same working path as above, the blend at
    // 512 x 288 (a 32 x 18 grid).
    bloom.basic_size = 144.0f;
    const Image result = run(Image(512, 288, {0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(result.width, 512);
    EXPECT_EQ(result.height, 288);
    std::vector<std::string> expected = default_launches_256x144;
    // 512 / 16 = 32 and 288 / 16 = 18. Only the blend writes at the destination's size; the passes
    // before it keep the working grid.
    expected.back() = "kernel_glowBlender 32x18";
    EXPECT_EQ(test::recorded_launches(), expected);
}

// The first pass takes its launch size from the source, so it throws before anything is launched
// and the destination keeps its pixels.
TEST_F(FilmBloomTest, ProcessingWithoutASourceFailsAndWritesNothing) {
    const Image before(16, 16, {0.25f, 0.5f, 0.75f, 1.0f});
    FilmBloomKernel kernel = make_kernel();
    // Also after a frame whose working textures the kernel kept.
    for (const bool after_a_frame : {false, true}) {
        // In the second round the kernel holds textures from a good frame, which must not stand in
        // for the missing source.
        if (after_a_frame) {
            kernel.process(test::upload(before), test::blank(16, 16));
        }
        cudacpu::testing::clear_launches();
        const Texture out = test::upload(before);
        // Caught by hand, as the message is checked too: it names the pass that failed.
        try {
            kernel.process(nullptr, out);
            FAIL() << "process without a source succeeded";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(),
                         "get_encoder_size must be defined for kernel: kernel_box_average");
        }
        EXPECT_TRUE(test::recorded_launches().empty());
        EXPECT_TRUE(test::images_match(before, test::download(out), test::bit_exact));
        // The destination is already set when the error is thrown, and it stays set.
        EXPECT_EQ(kernel.get_destination(), out);
    }
}

TEST_F(FilmBloomTest, WorkingTexturesFollowTheSourceSize) {
    // A second frame of another size gets textures of its own size, a third of the first size
    // the same result as the first.
    const Image small = bright_point({20.0f, 20.0f, 20.0f, 1.0f});
    // One kernel for all three frames, since the test is about the textures it keeps.
    FilmBloomKernel kernel = make_kernel();
    const Texture first = test::blank(256, 144);
    kernel.process(test::upload(small), first);
    const Texture other = test::blank(100, 60);
    kernel.process(test::upload(Image(100, 60, {3.0f, 3.0f, 3.0f, 1.0f})), other);
    const Texture again = test::blank(256, 144);
    kernel.process(test::upload(small), again);
    // Bit-exact, so anything left over from the 100 x 60 frame or from the first run would show.
    EXPECT_TRUE(test::images_match(test::download(first), test::download(again), test::bit_exact));
    for (const Rgba& p : test::download(other).pixels) {
        // The flat 3.0 is above the threshold everywhere, so each pixel must gain light, those at
        // the borders included.
        ASSERT_GT(p.g, 3.0f);
    }
}

TEST_P(FilmBloomPaths, WithoutAnOverscanMaskTheGlowPassesEverywhere) {
    const Image source = bright_point({20.0f, 20.0f, 20.0f, 1.0f});
    const Texture input = test::upload(source);
    FilmBloomKernel kernel = make_kernel();
    // The fallback does not exist until a frame has been processed.
    EXPECT_EQ(kernel.get_overscan_mask(), nullptr);
    const Texture fallback_result = test::blank(256, 144);
    kernel.process(input, fallback_result);
    // The fallback is white, made on first need and kept.
    const Texture fallback = kernel.get_overscan_mask();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->get_width(), 1u);
    EXPECT_EQ(fallback->get_height(), 1u);
    EXPECT_EQ(test::download(fallback).pixels[0].r, 1.0f);

    const Texture white_result = test::blank(256, 144);
    kernel.set_overscan_mask(test::upload(Image(1, 1, {1.0f, 1.0f, 1.0f, 1.0f})));
    kernel.process(input, white_result);
    EXPECT_TRUE(test::images_match(test::download(white_result), test::download(fallback_result),
                                   test::bit_exact));
    // Two frames without any glow would also match each other, so this makes sure there is some.
    EXPECT_GT(measure_glow(source, test::download(fallback_result)).energy, 1.0);

    // A later mask replaces the fallback: a black gate holds back all glow.
    const Texture black_result = test::blank(256, 144);
    // A gate of 0 makes the layer 0, and the blend then hands back the frame's own value, hence
    // the bit-exact match with the source.
    kernel.set_overscan_mask(test::upload(Image(1, 1, {0.0f, 0.0f, 0.0f, 1.0f})));
    kernel.process(input, black_result);
    EXPECT_TRUE(test::images_match(source, test::download(black_result), test::bit_exact));
}

TEST_P(FilmBloomPaths, ImpactZeroReturnsTheSourceUnchanged) {
    bloom.impact.value = 0.0f;
    Image source = hdr_frame();
    // Zero impact must hold for these too: the infinity enters the glow as a finite maximum, so
    // its product with 0 is 0 and no NaN spreads to its neighbours.
    source.at(10, 10) = {NAN, 0.5f, INFINITY, 1.0f};
    EXPECT_TRUE(test::images_match(source, run(source), test::bit_exact));
}

// Both calls pass the same arguments and must produce the same image, as one serves as the
// expected result. No light passes the threshold, so the layer is 0 and the pixels come back bit
// for bit.
TEST_P(FilmBloomPaths, AFrameBelowTheThresholdIsUnchanged) {
    // Luminance below 0.6 everywhere, negatives included.
    EXPECT_TRUE(test::images_match(test::random_image(256, 144, -0.3f, 0.59f, 5),
                                   run(test::random_image(256, 144, -0.3f, 0.59f, 5)),
                                   test::bit_exact));
}

TEST_P(FilmBloomPaths, TheGlowNeverDarkens) {
    bloom.impact.value = 100.0f;
    bloom.saturation.value = 100.0f;
    // At level 0 nothing is held back over bright parts of the frame: the weight's factor 1 -
    // level x ... stays 1.
    bloom.lights_mask_level.value = 0.0f;
    const Image source = hdr_frame();
    const Image result = run(source);
    double added = 0.0;
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        const Rgba& s = source.pixels[i];
        const Rgba& r = result.pixels[i];
        // Equality is allowed, because a pixel the glow does not reach keeps its value.
        ASSERT_GE(r.r, s.r) << i;
        ASSERT_GE(r.g, s.g) << i;
        ASSERT_GE(r.b, s.b) << i;
        ASSERT_EQ(r.a, s.a) << i;
        added += r.g - s.g;
    }
    // An unchanged frame would pass the loop above, so the glow must also have added light in
    // total.
    EXPECT_GT(added, 10.0);
}

TEST_P(FilmBloomPaths, ABrightPointGlowsWithRadialSymmetry) {
    const Image source = bright_point({20.0f, 20.0f, 20.0f, 1.0f});
    const Image result = run(source);
    // The centre lies between pixels, so the mirror of offset d is -1 - d: 0 is half a pixel to
    // one side and -1 half a pixel to the other.
    const auto glow = [&](int dx, int dy) {
        return result.at(129 + dx, 73 + dy).g;  // pixel centre at (129.5 + dx, 73.5 + dy)
    };
    // Offsets (a + 0.5, b + 0.5) from the centre, in pairs of equal radius: 1^2 + 7^2 = 5^2 + 5^2,
    // 1^2 + 23^2 = 13^2 + 19^2, 5^2 + 35^2 = 25^2 + 25^2 (in half pixels).
    struct Pair {
        int ax, ay, bx, by;
    };
    // In the first pair, (0, 3) means 0.5 and 3.5 pixels and (2, 2) means 2.5 and 2.5; both give a
    // squared radius of 12.5. All offsets lie outside the bright block, so only glow is read.
    for (const Pair p : {Pair{0, 3, 2, 2}, Pair{0, 11, 6, 9}, Pair{2, 17, 12, 12}}) {
        const float reference = glow(p.ax, p.ay);
        // The tolerances below are relative to this value, so with no glow at all they would be
        // met by zeros.
        ASSERT_GT(reference, 1e-3f);
        // All eight mirror images of the first offset, and the second offset.
        for (const auto& [x, y] : {std::pair{p.ax, p.ay}, std::pair{p.ay, p.ax}}) {
            EXPECT_NEAR(glow(x, y), reference, reference * 0.03f) << x << "," << y;
            EXPECT_NEAR(glow(-1 - x, y), reference, reference * 0.03f) << x << "," << y;
            EXPECT_NEAR(glow(x, -1 - y), reference, reference * 0.03f) << x << "," << y;
            EXPECT_NEAR(glow(-1 - x, -1 - y), reference, reference * 0.03f) << x << "," << y;
        }
        // This offset is no mirror image of the first. A square or diamond-shaped glow would pass
        // the mirror checks and fail here.
        EXPECT_NEAR(glow(p.bx, p.by), reference, reference * 0.03f) << p.bx << "," << p.by;
    }
}

TEST_F(FilmBloomTest, MoreDiffusionSpreadsTheGlowFurther) {
    const Image source = bright_point({20.0f, 20.0f, 20.0f, 1.0f});
    double previous = 0.0;
    for (const float diffusion : {30.0f, 60.0f, 90.0f}) {
        // The wide blur's radius is 36 times the remapped diffusion, so these steps give about
        // 10.8, 21.6 and 32.4.
        bloom.bloom.diffusion_amount.value = diffusion;
        const double spread = measure_glow(source, run(source)).spread;
        // With previous at 0 the first step only has to show a positive spread; each later one
        // must be at least a fifth wider.
        EXPECT_GT(spread, previous * 1.2) << diffusion;
        previous = spread;
    }
}

TEST_F(FilmBloomTest, MoreAmplifyOrImpactBrightensTheGlow) {
    const Image source = bright_point({20.0f, 20.0f, 20.0f, 1.0f});
    // One setting is varied at a time, through a pointer into the fixture's state that the next
    // run picks up.
    for (auto* setting : {&bloom.bloom.brightness_amplify, &bloom.impact}) {
        double previous = 0.0;
        for (const float value : {20.0f, 50.0f, 90.0f}) {
            setting->value = value;
            const double energy = measure_glow(source, run(source)).energy;
            EXPECT_GT(energy, previous * 1.2) << value;
            previous = energy;
        }
        // Put back to a middle value, so that amplify does not stay at 90 while impact is varied.
        setting->value = 50.0f;
    }
}

TEST_P(FilmBloomPaths, SaturationZeroGivesANeutralGlow) {
    // The mask view leaves out the frame, whose own coloured block would otherwise break the
    // equality of the channels.
    bloom.mask_view.mode = true;
    const Image coloured = bright_point({20.0f, 5.0f, 1.0f, 1.0f});
    bloom.saturation.value = 0.0f;
    const Image neutral = run(coloured);
    for (const Rgba& p : neutral.pixels) {
        // Exact equality holds because at saturation 0 each channel becomes the luminance itself:
        // y + 0 x (b - y).
        ASSERT_EQ(p.r, p.g);
        ASSERT_EQ(p.g, p.b);
    }
    bloom.saturation.value = 100.0f;
    // Seven rows below the centre, outside the block, where the tint can only come from the glow.
    // Its order follows the source's 20, 5 and 1.
    const Rgba tinted = run(coloured).at(129, 80);
    EXPECT_GT(tinted.r, tinted.g);
    EXPECT_GT(tinted.g, tinted.b);
}

TEST_P(FilmBloomPaths, TheMaskViewShowsTheGlowLayerAlone) {
    const Image source = hdr_frame();
    // Has to run before the mask view is switched on, as both runs share the fixture's settings.
    const Image blended = run(source);
    bloom.mask_view.mode = true;
    const Image layer = run(source);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        const Rgba& s = source.pixels[i];
        const Rgba& l = layer.pixels[i];
        const Rgba& b = blended.pixels[i];
        ASSERT_GE(l.g, 0.0f);
        // Frame plus layer must equal the blended result. The small absolute term covers results
        // near 0, where a relative tolerance alone would vanish.
        ASSERT_NEAR(s.r + l.r, b.r, 1e-5f * std::fabs(b.r) + 1e-6f) << i;
        ASSERT_NEAR(s.g + l.g, b.g, 1e-5f * std::fabs(b.g) + 1e-6f) << i;
        ASSERT_NEAR(s.b + l.b, b.b, 1e-5f * std::fabs(b.b) + 1e-6f) << i;
        // Alpha is the source's in the mask view as well, including the 0.5 of the brightest
        // pixel.
        ASSERT_EQ(l.a, s.a) << i;
    }
}

TEST_P(FilmBloomPaths, NonFiniteSourcePixelsStayPutAndSpoilNothingAround) {
    // NaN carries no light; +inf counts as the half-float maximum, a very bright finite glow.
    Image source = hdr_frame();
    source.at(100, 60) = {NAN, NAN, NAN, 1.0f};
    source.at(150, 80) = {INFINITY, INFINITY, INFINITY, 1.0f};
    // Only red is infinite here, so green shows that the channels are treated apart.
    source.at(20, 20) = {-INFINITY, 0.0f, 0.0f, 1.0f};
    const Image result = run(source);
    for (int y = 0; y < 144; ++y) {
        for (int x = 0; x < 256; ++x) {
            const Rgba& s = source.at(x, y);
            const Rgba& r = result.at(x, y);
            if (x == 100 && y == 60) {
                EXPECT_TRUE(std::isnan(r.r) && std::isnan(r.g) && std::isnan(r.b));
            } else if (x == 150 && y == 80) {
                // Infinity plus a finite layer is still infinity, and likewise for the negative
                // one below.
                EXPECT_EQ(r.r, INFINITY);
            } else if (x == 20 && y == 20) {
                EXPECT_EQ(r.r, -INFINITY);
                EXPECT_TRUE(std::isfinite(r.g));
            } else {
                // Had a non-finite value entered a blur, it would have spread over the blur's
                // whole reach and failed here.
                ASSERT_TRUE(std::isfinite(r.r) && std::isfinite(r.g) && std::isfinite(r.b))
                    << x << "," << y;
                ASSERT_GE(r.g, s.g);
            }
        }
    }
    // The infinite pixel glows.
    EXPECT_GT(result.at(150, 90).g, source.at(150, 90).g + 1.0f);
}

TEST_F(FilmBloomTest, TinyFramesAndAZeroBasicSizeStillProcess) {
    // With 1080 these frames keep their size; with 0 each one is worked on as a single texel and
    // then enlarged again.
    for (const float basic_size : {1080.0f, 0.0f}) {
        bloom.basic_size = basic_size;
        for (const auto& [w, h] : {std::pair{1, 1}, std::pair{3, 1}, std::pair{1, 5}}) {
            Image source(w, h, {3.0f, 3.0f, 3.0f, 1.0f});
            const Image result = run(source);
            for (std::size_t i = 0; i < result.pixels.size(); ++i) {
                ASSERT_TRUE(std::isfinite(result.pixels[i].g)) << w << "x" << h;
                // The source is 3.0 throughout, so the glow may add to it but not take away.
                ASSERT_GE(result.pixels[i].g, 3.0f) << w << "x" << h;
            }
        }
    }
}

// Runs each TEST_P of FilmBloomPaths once for each path; the TEST_F tests are not repeated.
INSTANTIATE_TEST_SUITE_P(Paths, FilmBloomPaths, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
