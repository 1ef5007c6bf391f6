#include "kernels/blur/fast_blur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernels/blur/fast_blur_weights.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

FastBlur make_blur(float radius) {
    return FastBlur(test::stream(), nullptr, nullptr, radius, false, std::string());
}

// ---- the reference ----

// The Gaussian kernel of a blur radius, in doubles: sigma = radius / sqrt 2, 4 ceil(sigma) - 1
// taps of spread 2 sigma / 3 about the middle one, normalised.
std::vector<double> gaussian_kernel(double radius) {
    const double sigma = radius / std::sqrt(2.0);
    const int count = 4 * static_cast<int>(std::ceil(sigma)) - 1;
    const double spread = 2.0 * sigma / 3.0;
    std::vector<double> kernel(static_cast<std::size_t>(count));
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        const double d = (i - count / 2) / spread;
        kernel[static_cast<std::size_t>(i)] = std::exp(-0.5 * d * d);
        sum += kernel[static_cast<std::size_t>(i)];
    }
    for (double& w : kernel) {
        w /= sum;
    }
    return kernel;
}

int mirrored(int i, int n) {
    const int period = 2 * n;
    const int m = ((i % period) + period) % period;
    return m < n ? m : period - 1 - m;
}

// A tap pair's interpolated fetches at +-offset weigh two neighbouring texels each, so the two
// passes are the full kernel run along rows, then columns, mirrored at the edges.
Image reference_blur(const Image& image, double radius) {
    const std::vector<double> kernel = gaussian_kernel(radius);
    const int centre = static_cast<int>(kernel.size()) / 2;
    const auto pass = [&](const Image& in, bool horizontal) {
        Image out(in.width, in.height);
        for (int y = 0; y < in.height; ++y) {
            for (int x = 0; x < in.width; ++x) {
                for (int c = 0; c < 4; ++c) {
                    double sum = 0.0;
                    for (int k = -centre; k <= centre; ++k) {
                        const Rgba& texel = horizontal ? in.at(mirrored(x + k, in.width), y)
                                                       : in.at(x, mirrored(y + k, in.height));
                        sum += kernel[static_cast<std::size_t>(k + centre)] * texel[c];
                    }
                    out.at(x, y)[c] = static_cast<float>(sum);
                }
            }
        }
        return out;
    };
    return pass(pass(image, true), false);
}

double largest_magnitude(const Image& image) {
    double largest = 0.0;
    for (const Rgba& p : image.pixels) {
        for (int c = 0; c < 4; ++c) {
            largest = std::max(largest, static_cast<double>(std::fabs(p[c])));
        }
    }
    return largest;
}

Image blurred(const Image& image, float radius,
              TextureDesc::PixelFormat format = TextureDesc::rgba32_float) {
    const Texture out = test::blank(image.width, image.height, format);
    make_blur(radius).process(test::upload(image, format), out);
    return test::download(out);
}

// ---- without reduction, against the reference on both paths ----

struct ReferenceCase {
    const char* name;
    int width;
    int height;
    float radius;
};

class FastBlurReferenceTest : public test::PathTest<ReferenceCase> {};

TEST_P(FastBlurReferenceTest, SumsTheTapPairsOfEveryPixelUpToTheEdges) {
    // Small radii, so that a texel read one place off shows; the paths do not share their code
    // (the block path sums from a decoded window of the block), so each meets the reference on
    // its own.
    const ReferenceCase& c = test_case();
    for (const Image& image :
         {test::ramp(c.width, c.height), test::random_image(c.width, c.height, -1.0f, 2.0f, 11)}) {
        // The intermediate holds halves: each texel within 2^-11 of its magnitude, which is at
        // most the image's; float sums of under 40 taps add far less.
        const double tolerance = largest_magnitude(image) * (0x1p-11 + 0x1p-16);
        EXPECT_TRUE(test::images_match(reference_blur(image, c.radius), blurred(image, c.radius),
                                       {.absolute = tolerance}));
    }
}

INSTANTIATE_TEST_SUITE_P(Extents, FastBlurReferenceTest,
                         test::on_both_paths(testing::Values(
                             ReferenceCase{"blocks_small", 37, 23, 1.5f},
                             ReferenceCase{"blocks_wide", 70, 45, 6.0f},
                             ReferenceCase{"pixel", 1, 1, 1.5f}, ReferenceCase{"row", 19, 1, 6.0f},
                             ReferenceCase{"column", 1, 21, 1.5f})),
                         test::path_test_name);

class FastBlurPathTest : public test::PathTest<> {};

TEST_P(FastBlurPathTest, NonFiniteLinesSpreadOverTheirWindowOnly) {
    // Radius 1.5: sigma 1.06, 7 taps, 3 texels each way. A NaN line makes NaN of every pixel
    // whose window holds it and of nothing else; the infinities' lines, added to each other or
    // interpolated, leave non-finite values within their window and finite ones outside. Rows
    // for the vertical pass, columns for the horizontal one.
    const Image finite_image = test::random_image(37, 23, 0.0f, 1.0f, 5);
    const Image finite = blurred(finite_image, 1.5f);
    for (const bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        Image image = finite_image;
        if (rows) {
            test::put_non_finite_rows(image, 10);
        } else {
            for (int y = 0; y < image.height; ++y) {
                for (const auto& [x, value] :
                     {std::pair{10, NAN}, {11, INFINITY}, {12, -INFINITY}}) {
                    image.at(x, y) = {value, value, value, value};
                }
            }
        }
        const Image out = blurred(image, 1.5f);
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                const int i = rows ? y : x;
                for (int c = 0; c < 4; ++c) {
                    const float v = out.at(x, y)[c];
                    if (i >= 7 && i <= 13) {
                        EXPECT_TRUE(std::isnan(v)) << x << "," << y << " channel " << c;
                    } else if (i >= 7 && i <= 15) {
                        EXPECT_FALSE(std::isfinite(v)) << x << "," << y << " channel " << c;
                    } else if (i < 7) {
                        // The same windows as without the lines.
                        EXPECT_EQ(v, finite.at(x, y)[c]) << x << "," << y << " channel " << c;
                    } else {
                        EXPECT_TRUE(std::isfinite(v)) << x << "," << y << " channel " << c;
                    }
                }
            }
        }
    }
}

TEST_P(FastBlurPathTest, ANaNTexelSpreadsOverItsWindowOnly) {
    Image image(64, 64, {0.5f, 0.5f, 0.5f, 1.0f});
    image.at(32, 32).r = NAN;
    const Image out = blurred(image, 6.0f);
    EXPECT_TRUE(std::isnan(out.at(32, 32).r));
    EXPECT_TRUE(std::isnan(out.at(34, 30).r));
    EXPECT_NEAR(out.at(32, 32).g, 0.5f, 1e-3f);
    EXPECT_NEAR(out.at(5, 5).r, 0.5f, 1e-3f);
}

TEST_P(FastBlurPathTest, BlursInPlace) {
    Image impulse(64, 64);
    impulse.at(32, 32) = {1.0f, 1.0f, 1.0f, 1.0f};
    const Texture texture = test::upload(impulse);
    make_blur(6.0f).process(texture, texture);
    EXPECT_TRUE(
        test::images_match(blurred(impulse, 6.0f), test::download(texture), test::bit_exact));
}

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

// ---- extreme frames: the block path gives the per-pixel bits ----

// A float as the half intermediate stores it: past the half range the largest half of its sign,
// otherwise rounded to nearest even on the half's grid (2^-24 below its normal range).
float stored_as_half(float value) {
    if (!std::isfinite(value)) {
        return value;
    }
    const float v = std::clamp(value, -65504.0f, 65504.0f);
    const int exponent = std::max(std::ilogb(v == 0.0f ? 1.0f : v), -14);
    const float quantum = std::ldexp(1.0f, exponent - 10);
    return std::nearbyint(v / quantum) * quantum;
}

// The pass as the per-pixel code computes it, in floats and in its order: at each pair the reads
// at +-offset, each interpolated between the two texels around it, added and weighed.
Image per_pixel_reference(const Image& image, float radius) {
    const TapPairs pairs = pair_taps(gaussian_blur_kernel(radius / std::sqrt(2.0f)));
    const auto pass = [&](const Image& in, bool horizontal, bool to_half) {
        const int length = horizontal ? in.width : in.height;
        const auto texel = [&](int x, int y, int i, int c) {
            const int m = mirrored(i, length);
            return (horizontal ? in.at(m, y) : in.at(x, m))[c];
        };
        const auto read = [&](int x, int y, int i, float offset, int c) {
            const float base = std::floor(offset);
            const int first = i + static_cast<int>(base);
            const float a = texel(x, y, first, c);
            return a + (texel(x, y, first + 1, c) - a) * (offset - base);
        };
        Image out(in.width, in.height);
        for (int y = 0; y < in.height; ++y) {
            for (int x = 0; x < in.width; ++x) {
                const int i = horizontal ? x : y;
                for (int c = 0; c < 4; ++c) {
                    float sum = 0.0f;
                    for (std::size_t j = 0; j < pairs.weights.size(); ++j) {
                        const float o = pairs.offsets[j];
                        sum += (read(x, y, i, o, c) + read(x, y, i, -o, c)) * pairs.weights[j];
                    }
                    out.at(x, y)[c] = to_half ? stored_as_half(sum) : sum;
                }
            }
        }
        return out;
    };
    return pass(pass(image, true, true), false, false);
}

// Rows and columns of NaN, the infinities, values past the half range and far past it, over a
// random frame; the channels of a line differ, so that each meets other values.
Image extreme_frame(int width, int height) {
    Image image = test::random_image(width, height, -1.0f, 2.0f, 3);
    const std::array<float, 7> values{NAN, INFINITY, -INFINITY, 70000.0f, -70000.0f, 1e30f, -1e30f};
    for (std::size_t k = 0; k < values.size(); ++k) {
        const int line = 3 + 5 * static_cast<int>(k);
        for (int x = 0; line < height && x < width; ++x) {
            image.at(x, line)[static_cast<int>(k % 3)] = values[k];
            image.at(x, line).a = values[(k + 1) % values.size()];
        }
        for (int y = 0; line + 1 < width && y < height; ++y) {
            image.at(line + 1, y)[static_cast<int>((k + 1) % 3)] = values[(k + 2) % values.size()];
        }
    }
    return image;
}

class FastBlurExtremeTest : public test::KernelTest, public testing::WithParamInterface<float> {};

TEST_P(FastBlurExtremeTest, BlockPathGivesThePerPixelValues) {
    // Radii without reduction (reaches of 3, 9 and 35 texels: windows across several blocks)
    // meet the plain reference exactly; a reduced one, through its resampling, the other path.
    // Every finite value and infinity to the bit, NaN where the other has NaN (its sign and
    // payload are whichever operand the compiler put first where two NaN meet).
    const float radius = GetParam();
    const Image image = extreme_frame(70, 45);
    const test::PathImages results =
        test::render_both_paths([&] { return blurred(image, radius); });
    EXPECT_TRUE(test::images_match(results.per_pixel, results.block, {}));
    if (make_blur(radius).get_options().step == 1.0f) {
        const Image expected = per_pixel_reference(image, radius);
        EXPECT_TRUE(test::images_match(expected, results.per_pixel, {}));
        EXPECT_TRUE(test::images_match(expected, results.block, {}));
    }
    // Half textures in and out: the horizontal pass decodes halves, the vertical one stores
    // them, saturating what lies past their range.
    const test::PathImages halves =
        test::render_both_paths([&] { return blurred(image, radius, TextureDesc::rgba16_float); });
    EXPECT_TRUE(test::images_match(halves.per_pixel, halves.block, {}));
}

INSTANTIATE_TEST_SUITE_P(Radii, FastBlurExtremeTest, testing::Values(1.5f, 6.0f, 24.04f, 60.0f));

// ---- with and without reduction: what the blur keeps ----

TEST_P(FastBlurPathTest, KeepsAFlatField) {
    for (const float radius : {3.0f, 25.0f, 60.0f}) {
        const Image out = blurred(Image(97, 61, {0.25f, 0.5f, 2.0f, 1.0f}), radius);
        // Halves at each stage: 2^-11 relative per pass, four stages at most.
        EXPECT_TRUE(
            test::images_match(Image(97, 61, {0.25f, 0.5f, 2.0f, 1.0f}), out, {.relative = 0x1p-9}))
            << radius;
    }
}

TEST_P(FastBlurPathTest, KeepsTheMeanOfARandomImage) {
    const Image image = test::random_image(256, 144, 0.0f, 1.0f, 7);
    const double mean = mean_red(image);
    // Without reduction the mirrored edges lose no energy; the reduced path resamples, and a
    // reduction by 4 keeps about one pixel in four (about 0.6 % noise on this mean).
    for (const auto& [radius, tolerance] : {std::pair{8.0f, 1e-3}, std::pair{60.0f, 2e-2}}) {
        EXPECT_NEAR(mean_red(blurred(image, radius)), mean, mean * tolerance) << radius;
    }
}

TEST_P(FastBlurPathTest, SpreadMatchesItsGaussian) {
    // The blur is a Gaussian of spread 2 sigma / 3 = 2 radius / (3 sqrt 2), cut at 3 spreads
    // (which narrows it by 1.3 %); the reduced path adds under 1 % of resampling blur. Even
    // extents, so that the reduction by 2 averages every 2 x 2 block and misses no pixel.
    for (const float radius : {8.0f, 20.0f, 30.0f}) {
        Image impulse(300, 60);
        impulse.at(150, 30) = {1.0f, 1.0f, 1.0f, 1.0f};
        const double expected = 2.0 * radius / (3.0 * std::sqrt(2.0));
        EXPECT_NEAR(spread_x(blurred(impulse, radius)), expected, expected * 0.03) << radius;
    }
}

TEST_P(FastBlurPathTest, TinyFramesNeverReduceToNothing) {
    // A step of 16 on a 5 x 3 frame would truncate to 0 x 0.
    const Image flat(5, 3, {0.5f, 0.5f, 0.5f, 1.0f});
    EXPECT_TRUE(test::images_match(flat, blurred(flat, 268.8f), {.absolute = 1e-3}));
}

INSTANTIATE_TEST_SUITE_P(Paths, FastBlurPathTest, test::both_paths, test::path_test_name);

// ---- the launches ----

struct StepCase {
    float radius;
    float step;
    std::vector<std::string> launches;  // for a 256 x 144 frame, 16 x 16 blocks
};

class FastBlurStepTest : public test::KernelTest, public testing::WithParamInterface<StepCase> {};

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

class FastBlurTest : public test::KernelTest {};

TEST_F(FastBlurTest, EachPassBindsThePairsAndItsAxis) {
    // Sigma 1.41: 7 taps, 2 pairs.
    FastBlur blur = make_blur(2.0f);
    const Texture source = test::blank(20, 10);
    const Texture destination = test::blank(20, 10);
    blur.process(source, destination);
    const auto passes = test::launches_of("kernel_convolve2_line");
    ASSERT_EQ(passes.size(), 2u);
    using Direction = std::array<float, 2>;
    EXPECT_EQ(passes[0].argument<Direction>(FastBlur::Args::direction), (Direction{1.0f, 0.0f}));
    EXPECT_EQ(passes[1].argument<Direction>(FastBlur::Args::direction), (Direction{0.0f, 1.0f}));
    for (const auto& pass : passes) {
        EXPECT_EQ(pass.argument<int>(FastBlur::Args::count), 2);
        EXPECT_EQ(pass.argument<int>(FastBlur::Args::count), blur.get_options().count);
    }
}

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
    EXPECT_THROW(FastBlur(test::stream(), nullptr, nullptr, 4.0f, 2, false, ""),
                 std::invalid_argument);
}

TEST_F(FastBlurTest, NeedsBothTextures) {
    FastBlur blur = make_blur(4.0f);
    EXPECT_THROW(blur.process(test::upload(Image(4, 4)), nullptr), std::runtime_error);
    EXPECT_TRUE(test::recorded_launches().empty());
}

}  // namespace
}  // namespace talvoren
