#pragma once

#include <vector>

namespace talvoren {

// The host-side arithmetic of FastBlur: a symmetric 1D kernel of odd length for a sigma, folded
// into tap pairs that a linearly interpolated fetch each reads as two neighbouring taps.

// Normalised Gaussian weights of `count` taps and spread `spread`, centred on tap count / 2.
std::vector<float> gaussian_weights(int count, float spread);

// Normalised piecewise-quadratic weights of width `width`: a smooth bump that falls to 0 at 1.5
// widths from the centre.
std::vector<float> quadratic_weights(float width);

// The Gaussian kernel of a sigma: 4 ceil(sigma) - 1 taps of spread 2 sigma / 3; (0, 1, 0) for a
// sigma of 0.
std::vector<float> gaussian_blur_kernel(float sigma);

// The piecewise-quadratic kernel of a sigma: quadratic weights of width 4 ceil(sigma) - 1, or the
// Gaussian kernel of 3 sigma when that width is 8 or less; (0, 1, 0) for a sigma of 0.
std::vector<float> quadratic_blur_kernel(float sigma);

struct TapPairs {
    std::vector<float> weights;
    // Distance of each pair from the centre, in pixels, on both sides.
    std::vector<float> offsets;
};

// Folds a symmetric kernel of odd length into pairs. The centre tap is halved because the first
// pair is read on both sides. The half kernel must have an even number of taps, which both
// generators guarantee.
TapPairs pair_taps(const std::vector<float>& kernel);

}  // namespace talvoren
