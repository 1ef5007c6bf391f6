/*
 * Holds pairs of curves that encode linear light and decode it again, one channel at a time. The
 * two log curves with a linear toe switch at a cut given once in linear and once in encoded form,
 * and the two must describe the same point or the pair stops matching. ACEScct, for instance,
 * gives 0.15525 at 2^-7 from either branch.
 */
#include "tools/lut_generator/transfer_functions.h"

#include <algorithm>
#include <cmath>

namespace talvoren::lut_generator {

namespace {

constexpr double acescct_cut_linear = 0.0078125;
constexpr double acescct_cut_encoded = 0.155251141552511;
constexpr double acescct_slope = 10.5402377416545;
constexpr double acescct_offset = 0.0729055341958355;

constexpr double di_a = 0.0075;
constexpr double di_b = 7.0;
constexpr double di_c = 0.07329248;
constexpr double di_m = 10.44426855;
constexpr double di_linear_cut = 0.00262409;
constexpr double di_log_cut = 0.02740668;

constexpr double cineon_codes = 1023.0;
constexpr double cineon_white = 685.0;
constexpr double cineon_black = 95.0;
// Equals 1/300, so 300 codes make a factor of ten in exposure.
constexpr double cineon_decades_per_code = 0.002 / 0.6;

constexpr double display_gamma = 2.4;

// The exposure at code 95 relative to code 685: 10^(-590 / 300), about 0.0108.
double cineon_black_offset() {
    return std::pow(10.0, (cineon_black - cineon_white) * cineon_decades_per_code);
}

}  // namespace

double acescct_from_linear(double linear) {
    if (linear <= acescct_cut_linear) {
        return acescct_slope * linear + acescct_offset;
    }
    return (std::log2(linear) + 9.72) / 17.52;
}

double linear_from_acescct(double encoded) {
    if (encoded <= acescct_cut_encoded) {
        return (encoded - acescct_offset) / acescct_slope;
    }
    // The clamp takes effect only above an encoded value of about 1.47; an encoded 1 gives about
    // 223.
    return std::min(std::exp2(encoded * 17.52 - 9.72), half_max);
}

double davinci_intermediate_from_linear(double linear) {
    if (linear <= di_linear_cut) {
        return linear * di_m;
    }
    return (std::log2(linear + di_a) + di_b) * di_c;
}

double linear_from_davinci_intermediate(double encoded) {
    if (encoded <= di_log_cut) {
        return encoded / di_m;
    }
    return std::exp2(encoded / di_c - di_b) - di_a;
}

double cineon_from_linear(double linear) {
    const double black = cineon_black_offset();
    // The offset makes linear 0 land on the black code, and the floor keeps log10 defined for
    // input below that.
    const double exposure = std::max(linear * (1.0 - black) + black, 1e-10);
    return (cineon_white + std::log10(exposure) / cineon_decades_per_code) / cineon_codes;
}

double linear_from_cineon(double encoded) {
    const double black = cineon_black_offset();
    const double exposure =
        std::pow(10.0, (encoded * cineon_codes - cineon_white) * cineon_decades_per_code);
    // Codes under 95 come out negative and codes over 685 exceed 1; limiting them is left to the
    // caller.
    return (exposure - black) / (1.0 - black);
}

double display_from_linear(double linear) {
    // Without the clamp a negative input would make pow return NaN.
    return std::pow(std::clamp(linear, 0.0, 1.0), 1.0 / display_gamma);
}

double linear_from_display(double encoded) {
    return std::pow(std::clamp(encoded, 0.0, 1.0), display_gamma);
}

}  // namespace talvoren::lut_generator
