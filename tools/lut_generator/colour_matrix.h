#pragma once

#include <array>

namespace talvoren::lut_generator {

using Vec3 = std::array<double, 3>;
// Row-major; applied to column vectors.
using Mat3 = std::array<Vec3, 3>;

struct Chromaticity {
    double x;
    double y;
};

struct Primaries {
    Chromaticity red;
    Chromaticity green;
    Chromaticity blue;
    Chromaticity white;
};

inline constexpr Primaries aces_ap0{
    {0.7347, 0.2653}, {0.0, 1.0}, {0.0001, -0.077}, {0.32168, 0.33767}};
inline constexpr Primaries aces_ap1{
    {0.713, 0.293}, {0.165, 0.83}, {0.128, 0.044}, {0.32168, 0.33767}};
inline constexpr Primaries rec709{{0.64, 0.33}, {0.3, 0.6}, {0.15, 0.06}, {0.3127, 0.329}};
inline constexpr Primaries davinci_wide_gamut{
    {0.8, 0.313}, {0.1682, 0.9877}, {0.079, -0.1155}, {0.3127, 0.329}};

Vec3 operator*(const Mat3& m, const Vec3& v);
Mat3 operator*(const Mat3& a, const Mat3& b);
Mat3 inverse(const Mat3& m);
Mat3 diagonal(const Vec3& v);

// RGB to CIE XYZ, white mapping to Y = 1.
Mat3 rgb_to_xyz(const Primaries& primaries);
Mat3 xyz_to_rgb(const Primaries& primaries);
// Bradford adaptation of XYZ from one white to another.
Mat3 bradford_adaptation(Chromaticity from, Chromaticity to);
// RGB of one set of primaries to another, adapting the white with Bradford when they differ.
Mat3 rgb_to_rgb(const Primaries& from, const Primaries& to);

}  // namespace talvoren::lut_generator
