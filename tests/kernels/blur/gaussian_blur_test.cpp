#include "kernels/blur/gaussian_blur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <vector>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

// The Gaussian taps of a channel radius at accuracy a, in doubles: sigma = radius / 2,
// max(ceil(sqrt(-2 ln a) sigma) + 1, 4 ceil(sigma + 1) - 1) taps made odd (at least 3), each
// exp(-0.5 ((k - c) / sigma)^2) about the middle one c, normalised. None for a radius of 0.
std::vector<double> reference_gaussian(double radius, double accuracy) {
    if (radius == 0.0) {
        return {};
    }
    const double sigma = radius / 2.0;
    const int c1 = static_cast<int>(std::ceil(std::sqrt(-2.0 * std::log(accuracy)) * sigma)) + 1;
    const int c2 = 4 * static_cast<int>(std::ceil(sigma + 1.0)) - 1;
    const int count = std::max(3, std::max(c1, c2) | 1);
    std::vector<double> w(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const double d = (k - count / 2) / sigma;
        w[static_cast<std::size_t>(k)] = std::exp(-0.5 * d * d);
    }
    const double sum = std::accumulate(w.begin(), w.end(), 0.0);
    for (double& v : w) {
        v /= sum;
    }
    return w;
}

// Each channel convolved along x, then y, with its own taps, repeating the edge pixels (edge
// mode 0); a channel without taps is copied.
Image reference_blur(const Image& in, const std::array<float, 4>& radius, double accuracy) {
    Image row = in;
    Image out = in;
    const auto clamped = [](int v, int n) { return std::clamp(v, 0, n - 1); };
    for (int c = 0; c < 4; ++c) {
        const std::vector<double> w =
            reference_gaussian(radius[static_cast<std::size_t>(c)], accuracy);
        const int centre = static_cast<int>(w.size()) / 2;
        for (int pass = 0; pass < 2 && !w.empty(); ++pass) {
            const Image& from = pass == 0 ? in : row;
            Image& to = pass == 0 ? row : out;
            for (int y = 0; y < in.height; ++y) {
                for (int x = 0; x < in.width; ++x) {
                    double s = 0.0;
                    for (int k = -centre; k <= centre; ++k) {
                        const Rgba& texel = pass == 0 ? from.at(clamped(x + k, in.width), y)
                                                      : from.at(x, clamped(y + k, in.height));
                        s += w[static_cast<std::size_t>(k + centre)] * texel[c];
                    }
                    to.at(x, y)[c] = static_cast<float>(s);
                }
            }
        }
    }
    return out;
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

TEST(GaussianChannelWeights, FollowTheRadius) {
    struct Case {
        float radius;
        std::size_t count;
        float scale;
    };
    // Radius 4: sigma 2, c1 = 9, c2 = 11. Radius 40: halved twice to 10, sigma 5, c1 = 20,
    // c2 = 23, processed at a quarter.
    for (const Case& c :
         {Case{4.0f, 11, 1.0f}, Case{40.0f, 23, 0.25f}, Case{0.0f, 0, 1.0f}, Case{0.5f, 7, 1.0f}}) {
        SCOPED_TRACE(c.radius);
        std::vector<float> weights{7.0f};
        const float scale =
            gaussian_channel_weights(0, weights, GaussianBlurOptions{{c.radius, 0, 0, 0}, 0.001f});
        EXPECT_EQ(weights.size(), c.count);
        EXPECT_EQ(scale, c.scale);
        if (!weights.empty()) {
            EXPECT_NEAR(std::accumulate(weights.begin(), weights.end(), 0.0f), 1.0f, 1e-6f);
        }
    }
    std::vector<float> weights{1.0f};
    EXPECT_EQ(gaussian_channel_weights(0, weights, std::any{}), 1.0f);
    EXPECT_TRUE(weights.empty());
}

struct ExtentCase {
    int width;
    int height;
};

class GaussianBlurReferenceTest : public test::KernelTest,
                                  public testing::WithParamInterface<ExtentCase> {};

// Both paths run the same float arithmetic, so they agree bit for bit.
TEST_P(GaussianBlurReferenceTest, MatchesADirectConvolution) {
    const ExtentCase& c = GetParam();
    // Radius 3: sigma 1.5, c1 = 7, c2 = 11, so 11 taps; radius 2: 7 taps; alpha unblurred.
    const std::array<float, 4> radius{3.0f, 2.0f, 4.0f, 0.0f};
    for (const Image& image : {test::varied(c.width, c.height), test::ramp(c.width, c.height)}) {
        const test::PathImages out = test::render_both_paths([&] {
            const Texture destination = test::blank(c.width, c.height);
            GaussianBlur(test::stream(), test::upload(image), destination, radius, ChannelOptions{},
                         0, 0.001f, true, "")
                .process();
            return test::download(destination);
        });
        // Two float sums of at most 11 products of weights (summing to 1) and values.
        const double tolerance = 32 * FLT_EPSILON * largest_magnitude(image);
        const Image expected = reference_blur(image, radius, 0.001);
        EXPECT_TRUE(test::images_match(expected, out.block, {.absolute = tolerance}));
        EXPECT_TRUE(test::images_match(expected, out.per_pixel, {.absolute = tolerance}));
        EXPECT_TRUE(test::images_match(out.block, out.per_pixel, test::bit_exact));
    }
}

INSTANTIATE_TEST_SUITE_P(Extents, GaussianBlurReferenceTest,
                         testing::Values(ExtentCase{23, 17}, ExtentCase{37, 23}, ExtentCase{1, 1},
                                         ExtentCase{19, 1}, ExtentCase{1, 21}));

// The log coding the split applies and the merge undoes: sign(v) log(1 + s |v|) / log(1 + s)
// times the gain, and back.
double log_encoded(double v, double s, double gain) {
    return std::copysign(std::log1p(s * std::fabs(v)) / std::log1p(s), v) * gain;
}

double log_decoded(double v, double s, double gain) {
    return std::copysign(std::expm1(std::fabs(v / gain) * std::log1p(s)) / s, v);
}

class GaussianBlurLogCodedTest : public test::KernelTest {};

// Blurred in the log coding, as the halation's and the input's blurs are, over a frame with NaN
// and infinite rows and values far out of range: each channel encoded, blurred and decoded as
// the reference does it in doubles, and both paths give the same bits.
TEST_F(GaussianBlurLogCodedTest, BlursTheEncodedChannelsAndDecodesThem) {
    constexpr int width = 150;
    constexpr int height = 40;
    ChannelOptions options;
    options.first_value = {12.75f, 3.0f, 0.5f, 0.0f};
    options.second_value = {1.0f, 2.0f, 0.5f, 1.0f};
    options.per_channel_integer = {1, 1, 1, 0};
    const std::array<float, 4> radius{3.0f, 2.0f, 4.0f, 0.0f};
    Image image = test::ramp(width, height);
    test::put_non_finite_rows(image, 30, false);
    for (int y = 0; y < 12; ++y) {
        image.at(60, y) = {1e6f, -1e6f, 3e4f, 1.0f};
        image.at(100, y) = {-1e-30f, 1e-30f, -0.0f, 1.0f};
    }
    const test::PathImages out = test::render_both_paths([&] {
        const Texture destination = test::blank(width, height);
        GaussianBlur(test::stream(), test::upload(image), destination, radius, options, 0, 0.001f,
                     true, "")
            .process();
        return test::download(destination);
    });
    Image encoded = image;
    for (Rgba& p : encoded.pixels) {
        for (int c = 0; c < 3; ++c) {
            p[c] = static_cast<float>(
                log_encoded(p[c], options.first_value[c], options.second_value[c]));
        }
    }
    Image expected = reference_blur(encoded, radius, 0.001);
    for (Rgba& p : expected.pixels) {
        for (int c = 0; c < 3; ++c) {
            p[c] = static_cast<float>(
                log_decoded(p[c], options.first_value[c], options.second_value[c]));
        }
    }
    // Float sums of at most 15 encoded values of at most log(1 + 12.75e6) / log(13.75), each
    // error grown by the decoding's slope (at most 1e6 times log(13.75) at 1e6): relative.
    EXPECT_TRUE(test::images_match(expected, out.block, {.absolute = 1e-6, .relative = 1e-4}));
    EXPECT_TRUE(test::images_match(expected, out.per_pixel, {.absolute = 1e-6, .relative = 1e-4}));
    EXPECT_TRUE(test::images_match(out.block, out.per_pixel, test::bit_exact));
}

class GaussianBlurTest : public test::PathTest<> {};

TEST_P(GaussianBlurTest, KeepsEnergy) {
    Image image(31, 31, {0, 0, 0, 1});
    image.at(15, 15) = {100.0f, 50.0f, 1.0f, 1.0f};
    const Texture destination = test::blank(31, 31);
    GaussianBlur(test::stream(), test::upload(image), destination, {4.0f, 2.0f, 6.0f, 0.0f},
                 ChannelOptions{}, 0, 0.001f, true, "")
        .process();
    const Image out = test::download(destination);
    double sums[4] = {0, 0, 0, 0};
    for (const Rgba& p : out.pixels) {
        for (int c = 0; c < 4; ++c) {
            sums[c] += p[c];
        }
    }
    EXPECT_NEAR(sums[0], 100.0, 1e-3);
    EXPECT_NEAR(sums[1], 50.0, 1e-3);
    EXPECT_NEAR(sums[2], 1.0, 1e-5);
    EXPECT_EQ(out.at(15, 15).a, 1.0f);
    EXPECT_LT(out.at(15, 15).r, 100.0f * 0.1f);  // spread out, not copied
}

TEST_P(GaussianBlurTest, OneRadiusFormLeavesAlphaAndAFlatFieldAlone) {
    Image image = test::varied(12, 9);
    for (Rgba& p : image.pixels) {
        p.r = 0.25f;
    }
    const Texture destination = test::blank(12, 9);
    GaussianBlur(test::stream(), test::upload(image), destination, 5.0f, ChannelOptions{}, 0,
                 0.001f, true, "")
        .process();
    const Image out = test::download(destination);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        EXPECT_NEAR(out.pixels[i].r, 0.25f, 1e-6f);
        EXPECT_EQ(out.pixels[i].a, image.pixels[i].a);
    }
}

TEST_P(GaussianBlurTest, ZeroRadiusCopiesThrough) {
    Image image = test::ramp(8, 6);
    test::put_non_finite_rows(image, 2);
    const Texture destination = test::blank(8, 6);
    GaussianBlur(test::stream(), test::upload(image), destination, 0.0f, ChannelOptions{}, 0,
                 0.001f, true, "")
        .process();
    EXPECT_TRUE(test::images_match(image, test::download(destination), test::bit_exact));
}

TEST_P(GaussianBlurTest, LargeRadiusRunsAtAReducedScale) {
    const Texture destination = test::blank(64, 48);
    GaussianBlur(test::stream(), test::upload(Image(64, 48, {0.3f, 0.6f, 0.9f, 1.0f})), destination,
                 40.0f, ChannelOptions{}, 0, 0.001f, true, "")
        .process();
    const Image out = test::download(destination);
    for (int y = 0; y < 48; y += 7) {
        for (int x = 0; x < 64; x += 9) {
            EXPECT_NEAR(out.at(x, y).b, 0.9f, 1e-5f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, GaussianBlurTest, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
