/*
 * Builds the 3x3 matrices that convert between RGB spaces, starting from the chromaticities of
 * their primaries and white. rgb_to_xyz() is the base: its inverse gives the way back, and
 * rgb_to_rgb() chains the two, with a white adaptation between them when needed. Matrices apply to
 * column vectors, so products read from right to left.
 */
#include "tools/lut_generator/colour_matrix.h"

namespace talvoren::lut_generator {

namespace {

// The XYZ of a chromaticity at Y = 1. A negative y, as in the AP0 blue, is fine, but y must not be
// 0.
Vec3 xyz_of(Chromaticity c) {
    return {c.x / c.y, 1.0, (1.0 - c.x - c.y) / c.y};
}

}  // namespace

Vec3 operator*(const Mat3& m, const Vec3& v) {
    Vec3 out{};
    for (int row = 0; row < 3; ++row) {
        out[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2];
    }
    return out;
}

Mat3 operator*(const Mat3& a, const Mat3& b) {
    Mat3 out{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            out[row][col] = a[row][0] * b[0][col] + a[row][1] * b[1][col] + a[row][2] * b[2][col];
        }
    }
    return out;
}

// Cofactors divided by the determinant. There is no check for a singular matrix, so the rows must
// be linearly independent.
Mat3 inverse(const Mat3& m) {
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    Mat3 out{};
    out[0] = {c00 / det, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det,
              (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det};
    out[1] = {c01 / det, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det,
              (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det};
    out[2] = {c02 / det, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det,
              (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det};
    return out;
}

Mat3 diagonal(const Vec3& v) {
    return {{{v[0], 0.0, 0.0}, {0.0, v[1], 0.0}, {0.0, 0.0, v[2]}}};
}

Mat3 rgb_to_xyz(const Primaries& p) {
    const Vec3 r = xyz_of(p.red);
    const Vec3 g = xyz_of(p.green);
    const Vec3 b = xyz_of(p.blue);
    const Mat3 columns{{{r[0], g[0], b[0]}, {r[1], g[1], b[1]}, {r[2], g[2], b[2]}}};
    // Finds how much of each primary adds up to the white at Y = 1. After scaling, RGB (1, 1, 1)
    // gives that white, and the middle row holds luminance weights that sum to 1.
    const Vec3 scale = inverse(columns) * xyz_of(p.white);
    return columns * diagonal(scale);
}

Mat3 xyz_to_rgb(const Primaries& primaries) {
    return inverse(rgb_to_xyz(primaries));
}

Mat3 bradford_adaptation(Chromaticity from, Chromaticity to) {
    const Mat3 bradford{
        {{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
    const Vec3 cone_from = bradford * xyz_of(from);
    const Vec3 cone_to = bradford * xyz_of(to);
    // Scaling each cone response by its own ratio takes the old white exactly onto the new one,
    // apart from rounding.
    const Vec3 gain{cone_to[0] / cone_from[0], cone_to[1] / cone_from[1],
                    cone_to[2] / cone_from[2]};
    return inverse(bradford) * diagonal(gain) * bradford;
}

Mat3 rgb_to_rgb(const Primaries& from, const Primaries& to) {
    // Exact comparison suits constants written with the same digits, such as AP0 and AP1, and
    // spares them a needless near-identity step.
    const bool same_white = from.white.x == to.white.x && from.white.y == to.white.y;
    if (same_white) {
        return xyz_to_rgb(to) * rgb_to_xyz(from);
    }
    return xyz_to_rgb(to) * bradford_adaptation(from.white, to.white) * rgb_to_xyz(from);
}

}  // namespace talvoren::lut_generator
