/*
 * Computes blur kernels on the host and folds them for linearly filtered reads. The two
 * blur_kernel functions pick a tap count and a shape for a sigma, the weight functions sample that
 * shape and normalise it, and pair_taps then merges neighbouring taps. The tap counts are chosen
 * so that the half kernel, centre included, splits evenly into pairs.
 */
#include "kernels/blur/fast_blur_weights.h"

#include <cmath>

namespace talvoren {
namespace {

// The sum is not 0 for either caller, as the centre tap alone adds at least 1.
void normalise(std::vector<float>& weights) {
    float sum = 0.0f;
    for (const float w : weights) {
        sum += w;
    }
    for (float& w : weights) {
        w /= sum;
    }
}

// For n = ceil(sigma) the 4n - 1 taps have their centre at 2n - 1, so the half kernel holds 2n
// taps, an even number. A sigma of 2.5 gives 11 taps and 3 pairs.
int tap_count(float sigma) {
    return 4 * static_cast<int>(std::ceil(sigma)) - 1;
}

}  // namespace

std::vector<float> gaussian_weights(int count, float spread) {
    std::vector<float> weights(static_cast<std::size_t>(count));
    const float centre = std::floor(static_cast<float>(count) * 0.5f);
    for (int i = 0; i < count; ++i) {
        const float d = (static_cast<float>(i) - centre) / spread;
        weights[static_cast<std::size_t>(i)] = std::exp(-0.5f * d * d);
    }
    normalise(weights);
    return weights;
}

std::vector<float> quadratic_weights(float width) {
    if (width == 0.0f) {
        return {1.0f};
    }
    int a = static_cast<int>(std::ceil(1.5f * width));
    if (a < 5) {
        a = 4;
    }
    a = static_cast<int>(std::ceil(static_cast<float>(a) * 0.5f));
    // Adding 5 to an even a and 4 to an odd one makes half_width odd, so half_width + 1 is even as
    // pair_taps needs. Width 11 gives 17, then 9, then a half_width of 13 and 27 taps.
    const int half_width = a + (a % 2 == 0 ? 5 : 4);
    std::vector<float> weights;
    weights.reserve(static_cast<std::size_t>(2 * half_width + 1));
    for (int d = -half_width; d <= half_width; ++d) {
        const float e = static_cast<float>(d) / width;
        float w = 0.0f;
        if (e > -1.5f && e < -0.5f) {
            w = 0.5f * (e + 1.5f) * (e + 1.5f);
        } else if (std::fabs(e) <= 0.5f) {
            w = 1.3333334f - e * e;
        } else if (e > 0.5f && e < 1.5f) {
            w = 0.5f * (e - 1.5f) * (e - 1.5f);
        }
        weights.push_back(w);
    }
    normalise(weights);
    return weights;
}

std::vector<float> gaussian_blur_kernel(float sigma) {
    // The count formula would give -1 for a sigma of 0. Three taps, not one, leave pair_taps a
    // whole pair.
    if (sigma == 0.0f) {
        return {0.0f, 1.0f, 0.0f};
    }
    return gaussian_weights(tap_count(sigma), (sigma + sigma) / 3.0f);
}

std::vector<float> quadratic_blur_kernel(float sigma) {
    if (sigma == 0.0f) {
        return {0.0f, 1.0f, 0.0f};
    }
    const int count = tap_count(sigma);
    // Counts here are 3, 7, 11 and so on, so the quadratic shape starts above a sigma of 2. A
    // sigma of 2 gives 7 and falls back to the Gaussian of sigma 6, with 23 taps.
    if (count > 8) {
        return quadratic_weights(static_cast<float>(count));
    }
    return gaussian_blur_kernel(3.0f * sigma);
}

// Reads the centre and the taps before it, relying on symmetry for the rest. For (0.25, 0.5, 0.25)
// the half is (0.25, 0.25), giving one pair of weight 0.5 at offset 0.5; read on both sides, it
// adds up to 1.
TapPairs pair_taps(const std::vector<float>& kernel) {
    const std::size_t centre = kernel.size() / 2;
    std::vector<float> half(centre + 1);
    half[0] = kernel[centre] * 0.5f;
    for (std::size_t k = 1; k <= centre; ++k) {
        half[k] = kernel[centre - k];
    }
    TapPairs pairs;
    const std::size_t count = (centre + 1) / 2;
    for (std::size_t j = 0; j < count; ++j) {
        const float weight = half[2 * j] + half[2 * j + 1];
        // A pair of zero weight (a tail that underflowed) reads nothing; keep its offset finite.
        const float fraction = weight > 0.0f ? half[2 * j + 1] / weight : 0.0f;
        pairs.weights.push_back(weight);
        pairs.offsets.push_back(static_cast<float>(2 * j) + fraction);
    }
    return pairs;
}

}  // namespace talvoren
