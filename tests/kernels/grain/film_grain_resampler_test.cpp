/*
 * Checks the grain resampler alone against a C++ model of its arithmetic, with grain and mask
 * supplied by the tests. LevelState turns wanted levels back into slider values, the kernel runs
 * in place on an uploaded frame, and the model then uses the levels read from the recorded launch.
 * The model has no filtering, so it applies only where grain and frame have equal extents and the
 * size is 1; for other sizes the two execution paths are compared with each other.
 */
#include "kernels/grain/film_grain_resampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using impl::FilmGrainKernelImpl;

// The resampler's maths in plain C++: the grain at the pixel (the grain texture has the frame's
// extent and a size of 1, so each pixel takes its own texel), times 0.1 x the amount's level x
// the tone range's level x the gate mask's luminance, added to the colour channels.
double gain(double v) {
    // Negative levels and NaN fail the comparison and become 0; large ones stop at 65504, the
    // largest finite half float.
    return v > 0.0 ? std::min(v, 65504.0) : 0.0;
}

double saturate(double v) {
    // The order of the comparisons sends NaN to 0, which is how a NaN in the mask comes to mean no
    // coverage.
    return v >= 1.0 ? 1.0 : (v > 0.0 ? v : 0.0);
}

double smooth(double t) {
    const double s = saturate(t);
    // Smoothstep, flat at both ends: t = 0.25 gives 0.0625 x 2.5 = 0.156, t = 0.5 gives 0.5.
    return s * s * (3.0 - 2.0 * s);
}

double luminance(const test::Rgba& p) {
    return 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
}

// Levels as the kernel receives them, after the level curve; they are not slider percentages.
struct Levels {
    const char* name;
    float amount, shadows, midtones, highlights;
};

double tone(double y, const Levels& l) {
    const double lum = y > 0.0 ? y : 0.0;
    const double w_shadows = 1.0 - smooth((lum - 0.15) / 0.2);
    const double w_highlights = smooth((lum - 0.65) / 0.2);
    return gain(l.shadows) * w_shadows + gain(l.midtones) * (1.0 - w_shadows - w_highlights) +
           gain(l.highlights) * w_highlights;
}

test::Image reference(const test::Image& frame, const test::Image& grain, const test::Image& mask,
                      const Levels& l) {
    test::Image out = frame;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const test::Rgba& s = frame.at(x, y);
            // With an amount of 0.3408, a tone level of 0.674 and full coverage this is 0.1 x
            // 0.3408 x 0.674 = 0.023, so a grain value of 2 adds 0.046.
            const double a =
                0.1 * gain(l.amount) * tone(luminance(s), l) * saturate(luminance(mask.at(x, y)));
            // Written as a negation so that NaN is skipped as well. Skipping also keeps uncovered
            // pixels exact, where 0 times a non-finite grain value would give NaN.
            if (!(a > 0.0)) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                out.at(x, y)[c] = static_cast<float>(s[c] + a * grain.at(x, y)[c]);
            }
        }
    }
    return out;
}

// A record whose remap of scale is 1 and whose levels are the case's.
class LevelState {
  public:
    explicit LevelState(const Levels& l) {
        // The level curve of a value v on 0..100 is l: solve 0.12 n^2 + 0.68 n + 0.2 = l.
        const auto value = [](float level) {
            // The positive root of the quadratic, divided by 2 x 0.12 = 0.24. Level 0.57 gives
            // (-0.68 + sqrt(0.4624 + 0.1776)) / 0.24 = 0.12 / 0.24 = 0.5, slider 50. Levels 0.2 ..
            // 1 cover sliders 0 .. 100.
            const double n = (-0.68 + std::sqrt(0.68 * 0.68 - 4 * 0.12 * (0.2 - level))) / 0.24;
            return static_cast<float>(100.0 * n);
        };
        states::Grain& g = state.grain_options;
        g.amount.value = value(l.amount);
        g.shadows.value = value(l.shadows);
        g.midtones.value = value(l.midtones);
        g.highlights.value = value(l.highlights);
    }
    State state;
};

constexpr int width = 37;
constexpr int height = 23;

test::Image frame_with_non_finite_rows() {
    test::Image frame = test::ramp(width, height);
    test::put_non_finite_rows(frame, 10);
    return frame;
}

// Coverage in 0..1, with a column of 0, one of 1 and a NaN.
test::Image gate_mask() {
    test::Image mask = test::varied(width, height);
    for (int y = 0; y < height; ++y) {
        mask.at(3, y) = {0.0f, 0.0f, 0.0f, 1.0f};
        mask.at(4, y) = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    // The model takes this as no coverage, so the pixel must come out unchanged.
    mask.at(20, 5) = {NAN, NAN, NAN, 1.0f};
    return mask;
}

class FilmGrainResamplerTest : public test::PathTest<Levels> {
  protected:
    // The levels as bound: the record's level curves.
    Levels bound() {
        // Valid only after process(), since it reads the first recorded launch; at() throws if
        // there is none. Reading the levels back keeps the rounding of LevelState's inversion out
        // of the comparison.
        const auto launches = test::launches_of("kernel_film_grain_resampler");
        const cudacpu::testing::Launch& launch = launches.at(0);
        using Args = FilmGrainKernelImpl::Args;
        // The model takes one texel for each pixel, which holds only at size 1.
        EXPECT_EQ(launch.argument<float>(Args::size), 1.0f);
        return {"bound", launch.argument<float>(Args::amount),
                launch.argument<float>(Args::shadows), launch.argument<float>(Args::midtones),
                launch.argument<float>(Args::highlights)};
    }
};

// Float arithmetic of a few products and one sum: 1e-6 relative, 1e-6 absolute near 0.
TEST_P(FilmGrainResamplerTest, MatchesTheReference) {
    const test::Image frame = frame_with_non_finite_rows();
    const test::Image grain = test::random_image(width, height, -2.0f, 2.0f, 5);
    const test::Image mask = gate_mask();
    // Source and destination are this one texture, so the kernel adds grain in place; the model
    // works from the untouched CPU copy.
    const Texture destination = test::upload(frame);
    const State state = LevelState(test_case()).state;
    FilmGrainKernelImpl(test::stream(), state, false, destination, destination, test::upload(grain),
                        test::upload(mask), true, "")
        .process();
    EXPECT_TRUE(test::images_match(reference(frame, grain, mask, bound()),
                                   test::download(destination), {1e-6, 1e-6}));
}

// The 8-bit grain holds 0..255 over -4 .. 4.
TEST_P(FilmGrainResamplerTest, The8BitTwinReadsItsCodedGrain) {
    const test::Image frame = frame_with_non_finite_rows();
    std::vector<std::uint8_t> codes(static_cast<std::size_t>(width) * height * 4);
    test::Image grain(width, height);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // 37 shares no factor with 256, so 256 consecutive entries run through each byte value
        // once: 11, 48, 85, 122 and so on.
        codes[i] = static_cast<std::uint8_t>((i * 37 + 11) % 256);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                const std::uint8_t code = codes[(static_cast<std::size_t>(y) * width + x) * 4 + c];
                // The model's grain is decoded from the very bytes that are uploaded, so no coding
                // error enters the comparison.
                grain.at(x, y)[c] = static_cast<float>((code / 255.0 - 0.5) * 8.0);
            }
        }
    }
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.pixel_format = TextureDesc::rgba8_uint;
    const test::Image mask = gate_mask();
    const Texture destination = test::upload(frame);
    const State state = LevelState(test_case()).state;
    FilmGrainKernelImpl(test::stream(), state, true, destination, destination,
                        desc.make(test::stream(), codes.data()), test::upload(mask), true, "")
        .process();
    const auto launches = test::launches_of("kernel_film_grain_resampler_8bit");
    ASSERT_EQ(launches.size(), 1u);
    using Args = FilmGrainKernelImpl::Args;
    // bound() looks under the float kernel's name, so the levels are taken from the 8-bit launch
    // here.
    const Levels levels{"bound", launches[0].argument<float>(Args::amount),
                        launches[0].argument<float>(Args::shadows),
                        launches[0].argument<float>(Args::midtones),
                        launches[0].argument<float>(Args::highlights)};
    EXPECT_TRUE(test::images_match(reference(frame, grain, mask, levels),
                                   test::download(destination), {1e-6, 1e-5}));
}

// The levels stay within 0.2 .. 1, which LevelState can turn into sliders of 0 .. 100. The first
// case corresponds to sliders 20, 50, 75 and 50.
INSTANTIATE_TEST_SUITE_P(
    Levels, FilmGrainResamplerTest,
    test::on_both_paths(::testing::Values(Levels{"defaults", 0.3408f, 0.57f, 0.7775f, 0.57f},
                                          Levels{"strong", 1.0f, 1.0f, 0.2f, 0.6f},
                                          Levels{"faint", 0.2f, 0.3f, 0.9f, 1.0f})),
    test::path_test_name);

class FilmGrainResamplerPathsTest : public test::KernelTest {};

struct GrainCase {
    const char* name;
    test::Extent extent;
    TextureDesc::PixelFormat format;
    float scale;  // the record's Size value
};

TEST_F(FilmGrainResamplerPathsTest, BothPathsAgreeBitForBit) {
    const test::Image frame = frame_with_non_finite_rows();
    const Texture mask = test::upload(gate_mask());
    // Magnified (the grain filtered between few texels, reads past its edges) and, as the film
    // grain draws it, larger than the frame; float and half storage.
    const GrainCase cases[] = {
        {"magnified float", {19, 11}, TextureDesc::rgba32_float, 30.0f},
        {"magnified half", {19, 11}, TextureDesc::rgba16_float, 30.0f},
        {"film size half", {107, 67}, TextureDesc::rgba16_float, 1.0f},
        {"film size float", {107, 67}, TextureDesc::rgba32_float, 1.0f},
    };
    for (const GrainCase& c : cases) {
        test::Image texels = test::random_image(c.extent.width, c.extent.height, -2.0f, 2.0f, 3);
        // Non-finite grain in the middle row, 5 of 11 or 33 of 67, makes the paths agree on
        // filtering across such texels too.
        test::put_non_finite_rows(texels, c.extent.height / 2);
        const Texture grain = test::upload(texels, c.format);
        State state;
        // Scale 30 gives a size of 1 + 1.5 x 29 / 47 = 1.93, and scale 1 a size of 1.
        state.grain_options.scale.value = c.scale;
        const test::PathImages images = test::render_both_paths([&] {
            // Uploaded afresh for each path: the kernel writes over its source, so a shared
            // texture would give the second path a frame that already has grain.
            const Texture destination = test::upload(frame);
            FilmGrainKernelImpl(test::stream(), state, false, destination, destination, grain, mask,
                                true, "")
                .process();
            return test::download(destination);
        });
        EXPECT_TRUE(test::images_match(images.block, images.per_pixel, test::bit_exact)) << c.name;
    }
}

// Its own mask is a white texel with the frame's description: full coverage.
TEST_F(FilmGrainResamplerPathsTest, WithoutAMaskTheGrainCoversTheWholeFrame) {
    const test::Image frame = test::ramp(width, height);
    const test::Image grain = test::random_image(width, height, -2.0f, 2.0f, 9);
    const Texture destination = test::upload(frame, TextureDesc::rgba16_float);
    // Half storage has already rounded the frame, so the model has to start from the stored pixels
    // rather than from the original ramp.
    const test::Image stored = test::download(destination);
    FilmGrainKernelImpl(test::stream(), State{}, false, destination, destination,
                        test::upload(grain), nullptr, true, "")
        .process();
    // The levels that a default State binds, from sliders 20, 50, 75 and 50; they must change
    // together with the record's defaults.
    const Levels defaults{"defaults", 0.3408f, 0.57f, 0.7775f, 0.57f};
    // Half storage of the result: 2^-11 relative.
    EXPECT_TRUE(test::images_match(
        reference(stored, grain, test::Image(width, height, {1, 1, 1, 1}), defaults),
        test::download(destination), {1e-6, 1.0 / 2048}));
}

}  // namespace
}  // namespace talvoren
