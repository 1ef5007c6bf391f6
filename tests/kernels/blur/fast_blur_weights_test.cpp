/*
 * Checks the weight lists of the fast blur and their folding into pairs. The Gaussian and
 * quadratic generators return full symmetric kernels that sum to 1; pair_taps keeps one side with
 * half the centre weight and joins neighbouring taps into one weight at a fractional offset. Most
 * expectations are fixed numbers, so a change to the width rule, the normalisation or the pairing
 * shows up here.
 */
#include "kernels/blur/fast_blur_weights.h"

#include <gtest/gtest.h>

#include <numeric>

namespace talvoren {
namespace {

float sum_of(const std::vector<float>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0f);
}

TEST(FastBlurWeights, ZeroSigmaIsTheIdentity) {
    EXPECT_EQ(gaussian_blur_kernel(0.0f), (std::vector<float>{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(quadratic_blur_kernel(0.0f), (std::vector<float>{0.0f, 1.0f, 0.0f}));
    // Both sides share the centre tap, so each keeps 0.5 of it, and the outer weight of 0 leaves
    // the offset at 0.
    const TapPairs pairs = pair_taps({0.0f, 1.0f, 0.0f});
    EXPECT_EQ(pairs.weights, std::vector<float>{0.5f});
    EXPECT_EQ(pairs.offsets, std::vector<float>{0.0f});
}

// Expected pairs worked by hand from the Gaussian exp(-x^2 / (2 s^2)) with s = 2 sigma / 3.
struct PairCase {
    float sigma;
    std::size_t taps;
    std::vector<float> weights;
    // Distance from the centre in taps: the weighted mean of the two joined positions. Sigma 1 has
    // taps 0.196842, 0.606316, 0.196842, so the weight is 0.303158 + 0.196842 = 0.5 and the offset
    // 0.196842 / 0.5 = 0.393684.
    std::vector<float> offsets;
};

class GaussianPairsTest : public testing::TestWithParam<PairCase> {};

TEST_P(GaussianPairsTest, FoldIntoTheExpectedPairs) {
    const PairCase& c = GetParam();
    const std::vector<float> kernel = gaussian_blur_kernel(c.sigma);
    ASSERT_EQ(kernel.size(), c.taps);
    EXPECT_NEAR(sum_of(kernel), 1.0f, 1e-6f);
    const TapPairs pairs = pair_taps(kernel);
    ASSERT_EQ(pairs.weights.size(), c.weights.size());
    for (std::size_t j = 0; j < c.weights.size(); ++j) {
        EXPECT_NEAR(pairs.weights[j], c.weights[j], 1e-5f) << "pair " << j;
        EXPECT_NEAR(pairs.offsets[j], c.offsets[j], 1e-5f) << "pair " << j;
    }
    // Both sides together carry the whole kernel.
    EXPECT_NEAR(2.0f * sum_of(pairs.weights), 1.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Sigmas, GaussianPairsTest,
    testing::Values(
        PairCase{1.0f, 3, {0.5f}, {0.393684f}},
        PairCase{2.0f, 7, {0.378180f, 0.121820f}, {0.601543f, 2.196826f}},
        PairCase{2.5f, 11, {0.319877f, 0.164015f, 0.016109f}, {0.625544f, 2.289050f, 4.165205f}}));

TEST(FastBlurWeights, SeventeenIsTheLargestPairCount) {
    EXPECT_EQ(pair_taps(gaussian_blur_kernel(17.0f)).weights.size(), 17u);
}

TEST(FastBlurWeights, QuadraticOfASmallSigmaIsTheGaussianOfThreeTimesIt) {
    // sigma 2 gives 7 taps, not above 8.
    EXPECT_EQ(quadratic_blur_kernel(2.0f), gaussian_blur_kernel(6.0f));
    EXPECT_EQ(quadratic_blur_kernel(2.0f).size(), 23u);
}

TEST(FastBlurWeights, QuadraticOfSigmaThreeHasWidthEleven) {
    // a = ceil(16.5) = 17, then ceil(8.5) = 9; b = 4; half width 13.
    const std::vector<float> kernel = quadratic_blur_kernel(3.0f);
    ASSERT_EQ(kernel.size(), 27u);
    EXPECT_NEAR(sum_of(kernel), 1.0f, 1e-6f);
    // Stops before the centre, index 13, which has no mirror partner.
    for (std::size_t i = 0; i < kernel.size() / 2; ++i) {
        EXPECT_FLOAT_EQ(kernel[i], kernel[kernel.size() - 1 - i]);
    }
    // Centre 4/3 against 0.5 (6/11 - 1.5)^2 six taps out.
    EXPECT_NEAR(kernel[13] / kernel[19], 1.3333334f / 0.4555785f, 1e-4f);
    // The half kernel (14 taps) folds into 7 pairs.
    EXPECT_EQ(pair_taps(kernel).weights.size(), 7u);
}

TEST(FastBlurWeights, QuadraticOfZeroWidthIsASingleTap) {
    // One tap here, while quadratic_blur_kernel(0) returns the three-tap identity.
    EXPECT_EQ(quadratic_weights(0.0f), std::vector<float>{1.0f});
}

}  // namespace
}  // namespace talvoren
