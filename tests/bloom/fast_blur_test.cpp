#include "kernels/fast_blur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "kernels/fast_blur_weights.h"
#include "tests/bloom/bloom_test_support.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

class FastBlurTest : public testing::Test {
  protected:
    void SetUp() override { test::start_recording(); }

    static FastBlur make_blur(float radius) {
        return FastBlur(test::bloom_stream(), nullptr, nullptr, radius, false, std::string());
    }
};

double mean_red(const Image& image) {
    double sum = 0.0;
    for (const Rgba& p : image.pixels) {
        sum += p.r;
    }
    return sum / static_cast<double>(image.pixels.size());
}

// Standard deviation of the red channel's mass along x about its own centre.
double spread_x(const Image& image) {
    double mass = 0.0;
    double first = 0.0;
    double second = 0.0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const double m = image.at(x, y).r;
            mass += m;
            first += m * x;
            second += m * x * x;
        }
    }
    const double centre = first / mass;
    return std::sqrt(second / mass - centre * centre);
}

struct StepCase {
    float radius;
    float step;
    std::vector<std::string> launches;  // for a 256 x 144 frame, 16 x 16 blocks
};

class FastBlurStepTest : public FastBlurTest, public testing::WithParamInterface<StepCase> {};

TEST_P(FastBlurStepTest, ReducesLargeRadiiBeforeThePasses) {
    const StepCase& c = GetParam();
    FastBlur blur = make_blur(c.radius);
    EXPECT_EQ(blur.get_options().step, c.step);
    blur.process(test::upload(Image(256, 144, {0.5f, 0.5f, 0.5f, 1.0f})), test::blank(256, 144));
    EXPECT_EQ(test::recorded_launches(), c.launches);
}

INSTANTIATE_TEST_SUITE_P(
    Radii, FastBlurStepTest,
    testing::Values(StepCase{0.0f, 1.0f, {"kernel_talvoren_pass 16x9"}},
                    // sigma 16.999: no reduction.
                    StepCase{
                        24.04f, 1.0f, {"kernel_convolve2_line 16x9", "kernel_convolve2_line 16x9"}},
                    // sigma 17.68: halved with the pass kernel, enlarged bilinearly.
                    StepCase{25.0f,
                             2.0f,
                             {"kernel_talvoren_pass 8x5", "kernel_convolve2_line 8x5",
                              "kernel_convolve2_line 8x5", "kernel_bilinear 16x9"}},
                    // sigma 42.4: step 4, both ways bilinear.
                    StepCase{60.0f,
                             4.0f,
                             {"kernel_bilinear 4x3", "kernel_convolve2_line 4x3",
                              "kernel_convolve2_line 4x3", "kernel_bilinear 16x9"}},
                    // sigma 190: step 16, a 16 x 9 working image.
                    StepCase{268.8f,
                             16.0f,
                             {"kernel_bilinear 1x1", "kernel_convolve2_line 1x1",
                              "kernel_convolve2_line 1x1", "kernel_bilinear 16x9"}}));

TEST_F(FastBlurTest, EachRadiusStartsFromNoReduction) {
    FastBlur blur = make_blur(60.0f);
    ASSERT_EQ(blur.get_options().step, 4.0f);
    blur.set_radius(5.0f);
    EXPECT_EQ(blur.get_options().step, 1.0f);
    blur.set_radius(25.0f);
    EXPECT_EQ(blur.get_options().step, 2.0f);
}

TEST_F(FastBlurTest, RejectsRadiiThatAreNotADistance) {
    for (const float radius : {-1.0f, NAN, INFINITY}) {
        EXPECT_THROW(make_blur(radius), std::invalid_argument) << radius;
    }
    EXPECT_THROW(FastBlur(test::bloom_stream(), nullptr, nullptr, 4.0f, 2, false, ""),
                 std::invalid_argument);
}

TEST_F(FastBlurTest, KeepsAFlatField) {
    for (const float radius : {3.0f, 25.0f, 60.0f}) {
        const Texture out = test::blank(97, 61);
        make_blur(radius).process(test::upload(Image(97, 61, {0.25f, 0.5f, 2.0f, 1.0f})), out);
        for (const Rgba& p : test::download(out).pixels) {
            // The intermediate holds halves: 2^-11 relative per pass.
            ASSERT_NEAR(p.r, 0.25f, 0.25f * 0x1p-9f) << radius;
            ASSERT_NEAR(p.g, 0.5f, 0.5f * 0x1p-9f) << radius;
            ASSERT_NEAR(p.b, 2.0f, 2.0f * 0x1p-9f) << radius;
        }
    }
}

TEST_F(FastBlurTest, KeepsTheMeanOfARandomImage) {
    const Image image = test::random_image(256, 144, 0.0f, 1.0f, 7);
    const double mean = mean_red(image);
    // Without reduction the mirrored edges lose no energy; the reduced path resamples, and a
    // reduction by 4 keeps about one pixel in four (about 0.6 % noise on this mean).
    for (const auto& [radius, tolerance] : {std::pair{8.0f, 1e-3}, std::pair{60.0f, 2e-2}}) {
        const Texture out = test::blank(256, 144);
        make_blur(radius).process(test::upload(image), out);
        EXPECT_NEAR(mean_red(test::download(out)), mean, mean * tolerance) << radius;
    }
}

TEST_F(FastBlurTest, SpreadMatchesItsGaussian) {
    // The blur is a Gaussian of spread 2 sigma / 3 = 2 radius / (3 sqrt 2), cut at 3 spreads
    // (which narrows it by 1.3 %); the reduced path adds under 1 % of resampling blur. Even
    // extents, so that the reduction by 2 averages every 2 x 2 block and misses no pixel.
    for (const float radius : {8.0f, 20.0f, 30.0f}) {
        Image impulse(300, 60);
        impulse.at(150, 30) = {1.0f, 1.0f, 1.0f, 1.0f};
        const Texture out = test::blank(300, 60);
        make_blur(radius).process(test::upload(impulse), out);
        const double expected = 2.0 * radius / (3.0 * std::sqrt(2.0));
        EXPECT_NEAR(spread_x(test::download(out)), expected, expected * 0.03) << radius;
    }
}

// The two passes of the tap pairs, on the host, in doubles: every tap pair reads the texels
// around it at offsets[j] on both sides, mirrored at the edges.
Image reference_blur(const Image& image, float radius) {
    const TapPairs pairs = pair_taps(gaussian_blur_kernel(radius / std::sqrt(2.0f)));
    const auto mirrored = [](int i, int n) {
        const int period = 2 * n;
        const int m = ((i % period) + period) % period;
        return m < n ? m : period - 1 - m;
    };
    const auto pass = [&](const Image& in, bool horizontal) {
        Image out(in.width, in.height);
        const int n = horizontal ? in.width : in.height;
        for (int y = 0; y < in.height; ++y) {
            for (int x = 0; x < in.width; ++x) {
                const int i = horizontal ? x : y;
                const auto red = [&](int k) {
                    const int j = mirrored(k, n);
                    return static_cast<double>(horizontal ? in.at(j, y).r : in.at(x, j).r);
                };
                double sum = 0.0;
                for (std::size_t t = 0; t < pairs.weights.size(); ++t) {
                    for (const double o : {double(pairs.offsets[t]), -double(pairs.offsets[t])}) {
                        const double base = std::floor(o);
                        const int first = i + static_cast<int>(base);
                        sum += pairs.weights[t] *
                               (red(first) + (red(first + 1) - red(first)) * (o - base));
                    }
                }
                out.at(x, y).r = static_cast<float>(sum);
            }
        }
        return out;
    };
    return pass(pass(image, true), false);
}

TEST_F(FastBlurTest, SumsTheTapPairsOfEveryPixelUpToTheEdges) {
    // Extents that are no multiple of the block size, so that blocks end inside and past the
    // frame; small radii, so that a texel read one place off shows.
    const Image image = test::random_image(70, 45, 0.0f, 1.0f, 11);
    for (const float radius : {1.5f, 6.0f}) {
        const Texture out = test::blank(70, 45);
        make_blur(radius).process(test::upload(image), out);
        const Image blurred = test::download(out);
        const Image expected = reference_blur(image, radius);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // The intermediate holds halves.
                ASSERT_NEAR(blurred.at(x, y).r, expected.at(x, y).r, 2e-3) << x << "," << y;
            }
        }
    }
}

TEST_F(FastBlurTest, BlursInPlace) {
    Image impulse(64, 64);
    impulse.at(32, 32) = {1.0f, 1.0f, 1.0f, 1.0f};
    const Texture texture = test::upload(impulse);
    const Texture separate = test::blank(64, 64);
    make_blur(6.0f).process(test::upload(impulse), separate);
    make_blur(6.0f).process(texture, texture);
    const Image expected = test::download(separate);
    const Image actual = test::download(texture);
    for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
        ASSERT_EQ(actual.pixels[i].r, expected.pixels[i].r) << i;
    }
}

TEST_F(FastBlurTest, ANaNTexelSpreadsOverItsWindowOnly) {
    Image image(64, 64, {0.5f, 0.5f, 0.5f, 1.0f});
    image.at(32, 32).r = NAN;
    const Texture out = test::blank(64, 64);
    make_blur(6.0f).process(test::upload(image), out);
    const Image blurred = test::download(out);
    EXPECT_TRUE(std::isnan(blurred.at(32, 32).r));
    EXPECT_TRUE(std::isnan(blurred.at(34, 30).r));
    EXPECT_NEAR(blurred.at(32, 32).g, 0.5f, 1e-3f);
    EXPECT_NEAR(blurred.at(5, 5).r, 0.5f, 1e-3f);
}

TEST_F(FastBlurTest, TinyFramesNeverReduceToNothing) {
    // A step of 16 on a 5 x 3 frame would truncate to 0 x 0.
    const Texture out = test::blank(5, 3);
    make_blur(268.8f).process(test::upload(Image(5, 3, {0.5f, 0.5f, 0.5f, 1.0f})), out);
    for (const Rgba& p : test::download(out).pixels) {
        EXPECT_NEAR(p.r, 0.5f, 1e-3f);
    }
}

TEST_F(FastBlurTest, NeedsBothTextures) {
    FastBlur blur = make_blur(4.0f);
    EXPECT_THROW(blur.process(test::upload(Image(4, 4)), nullptr), std::runtime_error);
    EXPECT_TRUE(test::recorded_launches().empty());
}

}  // namespace
}  // namespace talvoren
