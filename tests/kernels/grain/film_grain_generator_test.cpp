/*
 * Tests how grain settings become generator options, then measures the grain drawn from them:
 * mean, spread, neighbour correlation, colour and repeatability. The random numbers come from a
 * state shared by the generators, so the drawing tests call reseed() before they construct one;
 * equal seeds, sizes and options then give equal bits. The last test uses this to hold the two
 * execution paths against each other, and the 8-bit test to compare coded with float grain.
 */
#include "kernels/grain/film_grain_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "states/state.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using Options = FilmGrainGenerator::Options;

// Options as the default record gives them; tests change single fields of this copy, bypassing the
// clamping and remapping that grain_generator_options does.
Options defaults() {
    State state;
    return grain_generator_options(state.grain_options);
}

TEST(GrainGeneratorOptions, FollowTheRecord) {
    State state;
    states::Grain& grain = state.grain_options;
    grain.cluster_size = 2.5f;
    grain.rotation = 0.3f;
    grain.color.value = 20.0f;
    Options options = grain_generator_options(grain);
    EXPECT_EQ(options.octaves, 1);
    EXPECT_EQ(options.cluster_size, 2.5f);
    EXPECT_EQ(options.scale, 1.0f);
    EXPECT_EQ(options.clustered, 1);
    EXPECT_FLOAT_EQ(options.color, 0.2f);
    EXPECT_EQ(options.rotation, 0.3f);
    EXPECT_FALSE(options.is_8bit);
    // Without colour the slider's 20 is ignored and 1.0 is passed.
    grain.is_colored = false;
    EXPECT_EQ(grain_generator_options(grain).color, 1.0f);
    // Scales outside 0.5 .. 1.4 are clamped: 0.1 rises to 0.5 and, below, 3.0 falls to 1.4.
    grain.scale.value = 0.1f;
    EXPECT_EQ(grain_generator_options(grain).scale, 0.5f);
    grain.scale.value = 3.0f;
    EXPECT_EQ(grain_generator_options(grain).scale, 1.4f);
}

struct Moments {
    double mean[3] = {};
    double deviation[3] = {};
    double neighbour_correlation = 0.0;  // of the red grain, one texel across
};

// Needs an image at least two texels wide whose red channel varies; otherwise the correlation at
// the end divides 0 by 0.
Moments moments(const test::Image& grain) {
    Moments m;
    const double n = static_cast<double>(grain.pixels.size());
    for (int c = 0; c < 3; ++c) {
        double sum = 0.0;
        double squares = 0.0;
        for (const test::Rgba& p : grain.pixels) {
            sum += p[c];
            squares += static_cast<double>(p[c]) * p[c];
        }
        m.mean[c] = sum / n;
        // Population deviation from one pass: the root of the mean square less the squared mean.
        m.deviation[c] = std::sqrt(squares / n - m.mean[c] * m.mean[c]);
    }
    double product = 0.0;
    double count = 0.0;
    for (int y = 0; y < grain.height; ++y) {
        // The last column has no right-hand neighbour, so a 96 x 80 image gives 95 x 80 = 7600
        // pairs.
        for (int x = 0; x + 1 < grain.width; ++x) {
            product += static_cast<double>(grain.at(x, y).r - m.mean[0]) *
                       (grain.at(x + 1, y).r - m.mean[0]);
            ++count;
        }
    }
    // Covariance over variance: near 1 where neighbours are alike, near 0 where they are
    // independent.
    m.neighbour_correlation = product / count / (m.deviation[0] * m.deviation[0]);
    return m;
}

class FilmGrainGeneratorTest : public test::PathTest<> {
  protected:
    test::Image generate(const Options& options, unsigned seed = 3, int width = 96,
                         int height = 80) {
        // Reseeding before each draw makes the result depend on the arguments alone, not on the
        // tests that ran earlier. With the default seed, two calls differ only through their
        // options.
        FilmGrainGenerator::reseed(seed);
        const Texture grain = test::blank(width, height);
        FilmGrainGenerator(test::stream(), options, test::blank(4, 4), grain, true, "").process();
        return test::download(grain);
    }
};

// Unit grain of mean 0. Over 7680 texels in clusters about 1.6 texels wide the standard error
// of the mean is near 1/50: 0.12 is some six of them. The deviation is near 1 by construction
// (the lattice's spread and its blend's), within 15 %.
TEST_P(FilmGrainGeneratorTest, UnitGrainOfMeanZero) {
    const Moments m = moments(generate(defaults()));
    for (int c = 0; c < 3; ++c) {
        EXPECT_LT(std::fabs(m.mean[c]), 0.12) << c;
        EXPECT_NEAR(m.deviation[c], 1.0, 0.15) << c;
    }
}

TEST_P(FilmGrainGeneratorTest, LargerClustersAreSmoother) {
    // No correlation lies below -1, so the first cluster size has only to exceed that bound; the
    // later ones must beat the size before.
    double last = -1.0;
    for (const float cluster : {0.25f, 1.0f, 2.0f, 4.0f}) {
        Options options = defaults();
        options.cluster_size = cluster;
        const double correlation = moments(generate(options)).neighbour_correlation;
        EXPECT_GT(correlation, last) << cluster;
        last = correlation;
    }
    // Every texel on its own: no correlation to speak of.
    Options single = defaults();
    single.clustered = 0;
    // For 7600 independent pairs the standard error is about 1 / sqrt(7600) = 0.011, so 0.05 is
    // some four of them.
    EXPECT_LT(std::fabs(moments(generate(single)).neighbour_correlation), 0.05);
}

TEST_P(FilmGrainGeneratorTest, ChromaZeroIsOneGrainInTheThreeChannels) {
    Options options = defaults();
    options.color = 0.0f;
    for (const test::Rgba& p : generate(options).pixels) {
        ASSERT_EQ(p.r, p.g);
        ASSERT_EQ(p.g, p.b);
        ASSERT_EQ(p.a, 0.0f);
    }
}

TEST_P(FilmGrainGeneratorTest, ThePatternIsTheRandomNumbersAndTheRotations) {
    const test::Image first = generate(defaults(), 3);
    EXPECT_TRUE(test::images_match(first, generate(defaults(), 3), test::bit_exact));
    EXPECT_FALSE(test::images_match(first, generate(defaults(), 4), test::bit_exact));
    Options turned = defaults();
    turned.rotation = 0.2f;
    // The seed is the same as for the first image, so a difference can only come from the
    // rotation.
    EXPECT_FALSE(test::images_match(first, generate(turned, 3), test::bit_exact));
}

// Settings that are not numbers still draw finite grain of the same spread.
TEST_P(FilmGrainGeneratorTest, NonFiniteSettingsDrawFiniteGrain) {
    Options options = defaults();
    options.cluster_size = NAN;
    options.scale = NAN;
    options.rotation = INFINITY;
    options.color = NAN;
    options.octaves = 9;
    for (const test::Rgba& p : generate(options).pixels) {
        ASSERT_TRUE(std::isfinite(p.r) && std::isfinite(p.g) && std::isfinite(p.b));
    }
}

// The 8-bit twin codes the same grain into 0..255 over -4 .. 4: within half a step of 8 / 255.
TEST_P(FilmGrainGeneratorTest, The8BitTwinCodesTheSameGrain) {
    const test::Image grain = generate(defaults(), 5, 37, 23);
    Options options = defaults();
    options.is_8bit = true;
    TextureDesc desc;
    desc.width = 37;
    desc.height = 23;
    desc.pixel_format = TextureDesc::rgba8_uint;
    const Texture coded = desc.make(test::stream());
    // The float grain above was drawn with seed 5 at 37 x 23; the same seed and size are needed
    // here for the texels to correspond.
    FilmGrainGenerator::reseed(5);
    FilmGrainGenerator(test::stream(), options, test::blank(4, 4), coded, true, "").process();
    // The launch size fits blocks of 16 x 16 texels, rounded up: 37 / 16 gives 3 and 23 / 16 gives
    // 2.
    EXPECT_EQ(test::recorded_launches().back(), "kernel_film_grain_generator_8bit 3x2");
    std::vector<std::uint8_t> codes;
    ASSERT_FALSE(coded->get_contents(codes));
    test::Image decoded(37, 23);
    for (std::size_t i = 0; i < decoded.pixels.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            // Code 0 decodes to -4, 255 to 4 and 128 to about 0.016; no code stands for exactly 0.
            decoded.pixels[i][c] = static_cast<float>((codes[i * 4 + c] / 255.0 - 0.5) * 8.0);
        }
    }
    test::Image expected = grain;
    for (test::Rgba& p : expected.pixels) {
        // The decoding loop writes no alpha, so the expected alpha is set to 0 and the fourth code
        // plays no part in the comparison.
        p.a = 0.0f;
    }
    // Decoded values end at -4 and 4, so the bound also requires that this seed draws nothing
    // further than half a step outside that range.
    EXPECT_TRUE(test::images_match(expected, decoded, {4.0 / 255.0 + 1e-6, 0.0}));
}

INSTANTIATE_TEST_SUITE_P(Paths, FilmGrainGeneratorTest, test::both_paths, test::path_test_name);

// Not parameterised by path: render_both_paths runs both within one test, so that their images can
// be compared directly.
class FilmGrainGeneratorPathsTest : public test::KernelTest {};

TEST_F(FilmGrainGeneratorPathsTest, BothPathsAgreeBitForBit) {
    Options unclustered = defaults();
    unclustered.clustered = 0;
    // Four octaves on a turned grid, clusters across the frame's origin.
    Options turned = defaults();
    turned.octaves = 4;
    turned.cluster_size = 3.0f;
    turned.rotation = 2.5f;
    std::vector<test::Extent> extents(test::odd_extents.begin(), test::odd_extents.end());
    extents.push_back({150, 40});  // several blocks each way, the last ones partial
    // Float and half texels, as the film grain's texture has.
    for (const auto format : {TextureDesc::rgba32_float, TextureDesc::rgba16_float}) {
        for (const Options& options : {defaults(), unclustered, turned}) {
            for (const test::Extent& extent : extents) {
                const test::PathImages images = test::render_both_paths([&] {
                    // The callback draws once for each path. Without reseeding inside it the
                    // second draw would take other random numbers and the images would differ for
                    // that reason alone.
                    FilmGrainGenerator::reseed(11);
                    const Texture grain = test::blank(extent.width, extent.height, format);
                    FilmGrainGenerator(test::stream(), options, test::blank(4, 4), grain, true, "")
                        .process();
                    return test::download(grain);
                });
                EXPECT_TRUE(test::images_match(images.block, images.per_pixel, test::bit_exact))
                    << test::extent_name(extent) << " octaves " << options.octaves << " format "
                    << format;
            }
        }
    }
}

}  // namespace
}  // namespace talvoren
