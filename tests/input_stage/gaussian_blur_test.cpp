/*
 * Checks the tap weights of two blurs and the kernels that apply them, the weights on plain
 * vectors and the kernels through textures. A kernel test builds an image on the host, uploads it,
 * runs process() into a blank destination and downloads the result. That result is held against a
 * double-precision convolution on the CPU, or against a property the blur has to keep, such as the
 * sum of light, a flat field or an untouched alpha. Texture tests derive from StageTest, which
 * resets cudacpu before each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "kernels/gaussian_blur.h"
#include "kernels/optical_resolution.h"
#include "tests/input_stage/image_support.h"

namespace talvoren {
namespace {

using testing::blank;
using testing::download;
using testing::filled;
using testing::Image;
using testing::queue;
using testing::upload;
using testing::varied;

class SeparableConvolution : public testing::StageTest {};

// Gaussian taps exp(-0.5 ((k - c) / sigma)^2), normalised, written out independently.
std::vector<double> reference_gaussian(int count, double sigma) {
    std::vector<double> w(static_cast<std::size_t>(count));
    // An odd count is symmetric about the centre: 11 taps give centre 5 and offsets -5 to 5. An
    // even count would put one more tap before the centre than after it.
    const int centre = count / 2;
    for (int k = 0; k < count; ++k) {
        const double d = (k - centre) / sigma;
        w[static_cast<std::size_t>(k)] = std::exp(-0.5 * d * d);
    }
    // Dividing by the sum makes up for the cut-off tails, so a flat area keeps its value.
    const double sum = std::accumulate(w.begin(), w.end(), 0.0);
    for (double& v : w) {
        v /= sum;
    }
    return w;
}

// Convolves one channel along x then y, repeating edge pixels.
Image reference_blur(const Image& in, const std::vector<double>& w, int channels) {
    const int n = static_cast<int>(w.size());
    const int c0 = n / 2;
    const int width = static_cast<int>(in.width);
    const int height = static_cast<int>(in.height);
    // Clamps an index to 0..hi. At x = 0 with 11 taps the first index is 0 + 0 - 5 = -5 and reads
    // column 0.
    const auto clampi = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
    // Both start as copies of the input, so channels at or past the channel count come back
    // unchanged; with 3 channels that is alpha.
    Image row = in;
    Image out = in;
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                double s = 0;
                for (int k = 0; k < n; ++k) {
                    s += w[static_cast<std::size_t>(k)] *
                         in.pixels[(static_cast<std::size_t>(y) * in.width +
                                    static_cast<std::size_t>(clampi(x + k - c0, width - 1))) *
                                       4 +
                                   static_cast<std::size_t>(c)];
                }
                row.pixels[(static_cast<std::size_t>(y) * in.width + x) * 4 + c] =
                    static_cast<float>(s);
            }
        }
        // The vertical pass reads rows above and below from the horizontal result, so the
        // horizontal pass must have finished the whole channel first.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                double s = 0;
                for (int k = 0; k < n; ++k) {
                    s += w[static_cast<std::size_t>(k)] *
                         row.pixels[(static_cast<std::size_t>(clampi(y + k - c0, height - 1)) *
                                         in.width +
                                     static_cast<std::size_t>(x)) *
                                        4 +
                                    static_cast<std::size_t>(c)];
                }
                out.pixels[(static_cast<std::size_t>(y) * in.width + x) * 4 + c] =
                    static_cast<float>(s);
            }
        }
    }
    return out;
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
        // The old entry shows that the function replaces the contents: radius 0 must leave an
        // empty vector, and the other sizes would be one too large if taps were appended.
        std::vector<float> weights{7.0f};
        const float scale =
            gaussian_channel_weights(0, weights, GaussianBlurOptions{{c.radius, 0, 0, 0}, 0.001f});
        EXPECT_EQ(weights.size(), c.count);
        EXPECT_EQ(scale, c.scale);
        // Radius 0 gives no taps, and an empty sum is 0, not 1.
        if (!weights.empty()) {
            EXPECT_NEAR(std::accumulate(weights.begin(), weights.end(), 0.0f), 1.0f, 1e-6f);
        }
    }
    // Empty options count as no blur: full scale, and the entry already in the vector is removed.
    std::vector<float> weights{1.0f};
    EXPECT_EQ(gaussian_channel_weights(0, weights, std::any{}), 1.0f);
    EXPECT_TRUE(weights.empty());
}

// Width and height differ, so swapped axes would show. With five taps on either side of the
// centre, the outer five rows and columns also test the repeated edge pixels. The reference blurs
// three channels, so alpha is expected back as it was.
TEST_F(SeparableConvolution, GaussianBlurMatchesADirectConvolution) {
    const Image image = varied(23, 17);
    const Texture destination = blank(23, 17);
    GaussianBlur blur(queue(), upload(image), destination, 3.0f, ChannelOptions{}, 0, 0.001f, true,
                      "");
    blur.process();
    // Radius 3: sigma 1.5, c1 = 7, c2 = 11, so 11 taps.
    const Image expected = reference_blur(image, reference_gaussian(11, 1.5), 3);
    const Image out = download(destination);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        // Float sums of about 20 products of values below 1.
        EXPECT_NEAR(out.pixels[i], expected.pixels[i], 2e-6f) << "value " << i;
    }
}

TEST_F(SeparableConvolution, GaussianBlurKeepsEnergy) {
    Image image = filled(31, 31, {0, 0, 0, 1});
    // The point has 15 black pixels on each side, which gives its light room to spread. Light
    // carried past the border would be missing from the sums below.
    image.set(15, 15, {100.0f, 50.0f, 1.0f, 1.0f});
    const Texture destination = blank(31, 31);
    GaussianBlur(queue(), upload(image), destination, {4.0f, 2.0f, 6.0f, 0.0f}, ChannelOptions{}, 0,
                 0.001f, true, "")
        .process();
    const Image out = download(destination);
    double sums[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        // Pixels are interleaved RGBA, so the index modulo 4 is the channel.
        sums[i % 4] += out.pixels[i];
    }
    EXPECT_NEAR(sums[0], 100.0, 1e-3);
    EXPECT_NEAR(sums[1], 50.0, 1e-3);
    EXPECT_NEAR(sums[2], 1.0, 1e-5);
    EXPECT_EQ(out.at(15, 15)[3], 1.0f);
    // With sigma 2 the 2D peak is about 1 / (2 pi x 4) = 0.04, so roughly 4 of the 100 stay in the
    // centre, well under the limit of 10.
    EXPECT_LT(out.at(15, 15)[0], 100.0f * 0.1f);  // spread out, not copied
}

// Red is made flat while alpha keeps varying. Alpha is compared exactly because any filtering
// would change it; red gets a small tolerance because the weights sum to 1 only within rounding.
TEST_F(SeparableConvolution, OneRadiusFormLeavesAlphaAndAFlatFieldAlone) {
    Image image = varied(12, 9);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 0.25f;
    }
    const Texture destination = blank(12, 9);
    GaussianBlur(queue(), upload(image), destination, 5.0f, ChannelOptions{}, 0, 0.001f, true, "")
        .process();
    const Image out = download(destination);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        EXPECT_NEAR(out.pixels[i], 0.25f, 1e-6f);
        EXPECT_EQ(out.pixels[i + 3], image.pixels[i + 3]);
    }
}

// Radius 0 yields no taps, and summing over none would write black, so the kernel has to copy. The
// comparison is exact.
TEST_F(SeparableConvolution, ZeroRadiusCopiesThrough) {
    const Image image = varied(8, 6);
    const Texture destination = blank(8, 6);
    GaussianBlur(queue(), upload(image), destination, 0.0f, ChannelOptions{}, 0, 0.001f, true, "")
        .process();
    EXPECT_EQ(download(destination).pixels, image.pixels);
}

// Radius 40 is the quarter-scale case of the weight test. A flat image must survive the trip down
// and back up; the samples include column 0, row 0 and the last column, x = 63.
TEST_F(SeparableConvolution, LargeRadiusRunsAtAReducedScale) {
    const Image image = filled(64, 48, {0.3f, 0.6f, 0.9f, 1.0f});
    const Texture destination = blank(64, 48);
    GaussianBlur(queue(), upload(image), destination, 40.0f, ChannelOptions{}, 0, 0.001f, true, "")
        .process();
    const Image out = download(destination);
    for (std::uint64_t y = 0; y < 48; y += 7) {
        for (std::uint64_t x = 0; x < 64; x += 9) {
            EXPECT_NEAR(out.at(x, y)[2], 0.9f, 1e-5f);
        }
    }
}

// One vector is reused through the calls, so each has to replace what the last one left. A zero
// width gives a single tap of 1 here, where the Gaussian gives none. Empty options clear the
// vector, while options of another type throw.
TEST(DeresolutionChannelWeights, QuadraticForColourSingleTapForAlpha) {
    const std::any options = DeresolutionOptions{{2.5f, 2.5f, 2.5f, 0.0f}};
    std::vector<float> weights;
    EXPECT_EQ(deresolution_channel_weights(0, weights, options), 1.0f);
    // Width 2.5: a = ceil(3.75) = 4 -> 4 -> 2, even so b = 5: half-width 7, 15 taps.
    EXPECT_EQ(weights.size(), 15u);
    EXPECT_NEAR(std::accumulate(weights.begin(), weights.end(), 0.0f), 1.0f, 1e-6f);
    EXPECT_EQ(deresolution_channel_weights(3, weights, options), 1.0f);
    EXPECT_EQ(weights, std::vector<float>{1.0f});
    EXPECT_EQ(deresolution_channel_weights(0, weights, std::any{}), 1.0f);
    EXPECT_TRUE(weights.empty());
    EXPECT_THROW(deresolution_channel_weights(0, weights, std::any{3}), std::bad_any_cast);
}

TEST_F(SeparableConvolution, OpticalResolutionWithoutUserDataMergesUnchanged) {
    const Image image = varied(10, 10);
    const Texture destination = blank(10, 10);
    OpticalResolution soften(queue(), 2.5f, ChannelOptions{}, 0, true, "");
    // Replaces the options set up by the constructor, so it must come before process(). With empty
    // options there are no weights, and the image has to pass through bit for bit.
    soften.set_user_data(std::any{});
    soften.process(upload(image), destination);
    EXPECT_EQ(download(destination).pixels, image.pixels);
}

// The rows are identical, so only the horizontal pass changes the picture. With a half-width of 7,
// column 0 reads no further than column 7, all black, and column 19 no further back than column
// 12, all white. Both ends therefore keep their values while columns 9 and 10 mix.
TEST_F(SeparableConvolution, OpticalResolutionSoftensAnEdge) {
    Image image = filled(20, 4, {0, 0, 0, 1});
    for (std::uint64_t y = 0; y < 4; ++y) {
        for (std::uint64_t x = 10; x < 20; ++x) {
            image.set(x, y, {1, 1, 1, 1});
        }
    }
    const Texture destination = blank(20, 4);
    OpticalResolution(queue(), 2.5f, ChannelOptions{}, 0, true, "")
        .process(upload(image), destination);
    const Image out = download(destination);
    EXPECT_GT(out.at(9, 1)[0], 0.1f);
    EXPECT_LT(out.at(10, 1)[0], 0.9f);
    EXPECT_NEAR(out.at(0, 1)[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out.at(19, 1)[0], 1.0f, 1e-6f);
    EXPECT_EQ(out.at(9, 1)[3], 1.0f);
}

}  // namespace
}  // namespace talvoren
