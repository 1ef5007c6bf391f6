/*
 * Takes scene-linear AP0 colours to Rec.709 display code values and back. Going forward, rrt()
 * applies glow, a red adjustment, desaturation and a tone curve per AP1 channel, then odt()
 * applies a second curve, the surround and saturation adjustments and the display encoding. The
 * inverse functions undo these steps in the opposite order, so a change to a forward step needs
 * the matching change in its inverse. Both directions share the constants and one set of matrices,
 * and both clamp on the way, so what is clipped going forward is not recovered.
 */
#include "tools/lut_generator/aces_output_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/lut_generator/aces_tone_scale.h"
#include "tools/lut_generator/transfer_functions.h"

namespace talvoren::lut_generator {

namespace {

constexpr double glow_gain = 0.05;
constexpr double glow_mid = 0.08;
constexpr double red_scale = 0.82;
constexpr double red_pivot = 0.03;
constexpr double red_hue = 0.0;
constexpr double red_width = 135.0;
constexpr double rrt_saturation = 0.96;
constexpr double odt_saturation = 0.93;
constexpr double dim_surround_gamma = 0.9811;
// These two must equal the end values of the ODT spline, because odt() maps this range of
// luminance onto 0..1.
constexpr double cinema_white = 48.0;
constexpr double cinema_black = 0.02;

// Members initialise in declaration order, so a matrix must stay above the one that is computed as
// its inverse.
struct Matrices {
    Mat3 ap0_to_ap1 = rgb_to_rgb(aces_ap0, aces_ap1);
    Mat3 ap1_to_ap0 = rgb_to_rgb(aces_ap1, aces_ap0);
    Mat3 ap1_to_xyz = rgb_to_xyz(aces_ap1);
    Mat3 xyz_to_ap1 = xyz_to_rgb(aces_ap1);
    Mat3 rrt_desaturate = saturation_matrix(rrt_saturation);
    Mat3 rrt_desaturate_inverse = inverse(rrt_desaturate);
    Mat3 odt_desaturate = saturation_matrix(odt_saturation);
    Mat3 odt_desaturate_inverse = inverse(odt_desaturate);
    // From the ACES white to the display's D65, Bradford as in the reference transform.
    Mat3 ap1_to_display = xyz_to_rgb(rec709) * bradford_adaptation(aces_ap1.white, rec709.white) *
                          rgb_to_xyz(aces_ap1);
    Mat3 display_to_ap1 = inverse(ap1_to_display);

    // Mixes each channel with luminance. The luma weights sum to 1, so each row does too and greys
    // pass unchanged. It reads no member, which lets the initialisers above call it.
    Mat3 saturation_matrix(double saturation) const {
        const Vec3 luma = rgb_to_xyz(aces_ap1)[1];
        Mat3 m{};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                m[row][col] = (1.0 - saturation) * luma[col] + (row == col ? saturation : 0.0);
            }
        }
        return m;
    }
};

const Matrices& matrices() {
    // Built on the first call and shared afterwards, since the tables evaluate the transform for a
    // great many colours.
    static const Matrices m;
    return m;
}

Vec3 clamp3(const Vec3& v, double low, double high) {
    return {std::clamp(v[0], low, high), std::clamp(v[1], low, high), std::clamp(v[2], low, high)};
}

double saturation_of(const Vec3& rgb) {
    const double tiny = 1e-10;
    const double high = std::max({rgb[0], rgb[1], rgb[2]});
    const double low = std::min({rgb[0], rgb[1], rgb[2]});
    // The floor of 0.01 keeps near-black colours from counting as strongly saturated. For example
    // (0.5, 0.25, 0.1) gives 0.4 / 0.5 = 0.8.
    return (std::max(high, tiny) - std::max(low, tiny)) / std::max(high, 1e-2);
}

// A brightness measure raised by colourfulness: a grey returns its own value, while (1, 0, 0)
// returns 2.75 / 3, about 0.917. The max keeps rounding from handing sqrt a negative number.
double yc_of(const Vec3& rgb) {
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    const double chroma = std::sqrt(std::max(b * (b - g) + g * (g - r) + r * (r - b), 0.0));
    return (b + g + r + 1.75 * chroma) / 3.0;
}

double hue_of(const Vec3& rgb) {
    // Greys get hue 0, which is the centre of the red range, but their saturation of 0 cancels the
    // red adjustment in rrt().
    if (rgb[0] == rgb[1] && rgb[1] == rgb[2]) {
        return 0.0;
    }
    double hue = std::atan2(std::sqrt(3.0) * (rgb[1] - rgb[2]), 2.0 * rgb[0] - rgb[1] - rgb[2]) *
                 (180.0 / std::numbers::pi);
    return hue < 0.0 ? hue + 360.0 : hue;
}

double centred_hue(double hue, double centre) {
    // One wrap is enough while hue and centre both lie in 0..360: hue 350 around centre 0 becomes
    // -10.
    double h = hue - centre;
    if (h < -180.0) {
        h += 360.0;
    } else if (h > 180.0) {
        h -= 360.0;
    }
    return h;
}

// S-curve that is 0 up to x = -2, 0.5 at 0 and 1 from x = 2. As called here, saturation 0.4 gives
// half the glow and 0.8 all of it.
double sigmoid_shaper(double x) {
    const double t = std::max(1.0 - std::fabs(x / 2.0), 0.0);
    const double y = 1.0 + (x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0)) * (1.0 - t * t);
    return y / 2.0;
}

// Uniform cubic B-spline of the given width centred on 0, scaled to 1 at its peak.
double cubic_basis_shaper(double x, double width) {
    const double start = -width / 2.0;
    if (x <= start || x >= width / 2.0) {
        return 0.0;
    }
    // Four segments span the width. With width 135, x = 0 gives coord 2, t = 0 and 4/6 * 1.5 = 1,
    // and x = 33.75 gives 0.25. The min keeps a coord that rounds up to 4 in the last segment.
    const double coord = (x - start) * 4.0 / width;
    const int segment = std::min(static_cast<int>(coord), 3);
    const double t = coord - segment;
    double y = 0.0;
    switch (segment) {
        case 0:
            y = t * t * t / 6.0;
            break;
        case 1:
            y = (-3.0 * t * t * t + 3.0 * t * t + 3.0 * t + 1.0) / 6.0;
            break;
        case 2:
            y = (3.0 * t * t * t - 6.0 * t * t + 4.0) / 6.0;
            break;
        default:
            y = (1.0 - t) * (1.0 - t) * (1.0 - t) / 6.0;
            break;
    }
    return y * 1.5;
}

double glow_gain_forward(double yc_in, double gain, double mid) {
    if (yc_in <= 2.0 / 3.0 * mid) {
        return gain;
    }
    if (yc_in >= 2.0 * mid) {
        return 0.0;
    }
    // Joins the two flat parts without a step: the bracket is 1 at 2/3 of mid, 0.5 at mid and 0 at
    // twice mid.
    return gain * (mid / yc_in - 0.5);
}

// Solves yc_out = yc_in * (1 + forward gain) for yc_in and returns the factor yc_in / yc_out less
// 1. The first threshold is the forward one multiplied by 1 + gain, because that is where the glow
// moves it.
double glow_gain_inverse(double yc_out, double gain, double mid) {
    if (yc_out <= (1.0 + gain) * 2.0 / 3.0 * mid) {
        return -gain / (1.0 + gain);
    }
    if (yc_out >= 2.0 * mid) {
        return 0.0;
    }
    return gain * (mid / yc_out - 0.5) / (gain / 2.0 - 1.0);
}

Vec3 scale3(const Vec3& v, double s) {
    return {v[0] * s, v[1] * s, v[2] * s};
}

Vec3 rrt(Vec3 aces) {
    const Matrices& m = matrices();
    const double saturation = saturation_of(aces);
    const double shaped = sigmoid_shaper((saturation - 0.4) / 0.2);
    aces = scale3(aces, 1.0 + glow_gain_forward(yc_of(aces), glow_gain * shaped, glow_mid));

    const double weight = cubic_basis_shaper(centred_hue(hue_of(aces), red_hue), red_width);
    // Pulls red towards the pivot. For (0.5, 0.1, 0.1) at full weight red changes by 0.8 * (0.03 -
    // 0.5) * 0.18, about -0.068.
    aces[0] += weight * saturation * (red_pivot - aces[0]) * (1.0 - red_scale);

    // Negative components are dropped in AP0, before the matrix can mix them into the other
    // channels.
    aces = clamp3(aces, 0.0, HUGE_VAL);
    Vec3 rgb = clamp3(m.ap0_to_ap1 * aces, 0.0, half_max);
    rgb = m.rrt_desaturate * rgb;
    for (double& c : rgb) {
        c = rrt_tone_scale(c);
    }
    return m.ap1_to_ap0 * rgb;
}

Vec3 rrt_inverse(const Vec3& oces) {
    const Matrices& m = matrices();
    Vec3 rgb = m.ap0_to_ap1 * oces;
    for (double& c : rgb) {
        c = rrt_tone_scale_inverse(c);
    }
    rgb = clamp3(m.rrt_desaturate_inverse * rgb, 0.0, half_max);
    Vec3 aces = clamp3(m.ap1_to_ap0 * rgb, 0.0, half_max);

    const double hue = centred_hue(hue_of(aces), red_hue);
    const double weight = cubic_basis_shaper(hue, red_width);
    if (weight > 0.0) {
        // The forward step saturated red by (red - min) / red; solve its quadratic for red.
        const double min_channel = hue < 0.0 ? aces[1] : aces[2];
        const double a = weight * (1.0 - red_scale) - 1.0;
        const double b = aces[0] - weight * (red_pivot + min_channel) * (1.0 - red_scale);
        const double c = weight * red_pivot * min_channel * (1.0 - red_scale);
        // Here a is negative and c is not, so this is the larger root and the other one is zero or
        // below.
        aces[0] = (-b - std::sqrt(std::max(b * b - 4.0 * a * c, 0.0))) / (2.0 * a);
    }

    const double shaped = sigmoid_shaper((saturation_of(aces) - 0.4) / 0.2);
    return scale3(aces, 1.0 + glow_gain_inverse(yc_of(aces), glow_gain * shaped, glow_mid));
}

// Scales luminance by the dim-surround gamma, keeping chromaticity.
Vec3 adjust_surround(const Vec3& linear_cv, double gamma) {
    const Matrices& m = matrices();
    const Vec3 xyz = m.ap1_to_xyz * linear_cv;
    const double y = std::clamp(xyz[1], 0.0, half_max);
    // Black has no chromaticity to keep, and going on would divide by zero.
    if (y <= 0.0) {
        return {0.0, 0.0, 0.0};
    }
    return m.xyz_to_ap1 * scale3(xyz, std::pow(y, gamma) / y);
}

Vec3 odt(const Vec3& oces) {
    const Matrices& m = matrices();
    Vec3 linear_cv = m.ap0_to_ap1 * oces;
    for (double& c : linear_cv) {
        // Luminance 0.02 becomes 0 and 48 becomes 1. The spline keeps rising slowly above 48, so
        // results over 1 occur and are clamped after the display matrix.
        c = (odt_tone_scale(c) - cinema_black) / (cinema_white - cinema_black);
    }
    linear_cv = m.odt_desaturate * adjust_surround(linear_cv, dim_surround_gamma);
    const Vec3 display_linear = clamp3(m.ap1_to_display * linear_cv, 0.0, 1.0);
    return {display_from_linear(display_linear[0]), display_from_linear(display_linear[1]),
            display_from_linear(display_linear[2])};
}

Vec3 odt_inverse(const Vec3& display) {
    const Matrices& m = matrices();
    const Vec3 display_linear{linear_from_display(display[0]), linear_from_display(display[1]),
                              linear_from_display(display[2])};
    Vec3 linear_cv = m.odt_desaturate_inverse * (m.display_to_ap1 * display_linear);
    // The surround gamma works on luminance, so it is undone only after the saturation matrix has
    // been removed.
    linear_cv = adjust_surround(linear_cv, 1.0 / dim_surround_gamma);
    for (double& c : linear_cv) {
        c = odt_tone_scale_inverse(c * (cinema_white - cinema_black) + cinema_black);
    }
    return m.ap1_to_ap0 * linear_cv;
}

}  // namespace

Vec3 rec709_display_from_aces(const Vec3& aces) {
    return odt(rrt(aces));
}

Vec3 aces_from_rec709_display(const Vec3& display) {
    return rrt_inverse(odt_inverse(display));
}

}  // namespace talvoren::lut_generator
