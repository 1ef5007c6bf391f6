// Plain double-precision references of what the bloom kernels do to one pixel, from the steps at
// the top of kernels/bloom/film_bloom_kernel.cu: light, luminance, presence, and the reads a
// destination pixel makes of a texture of another extent.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren::test::glow_reference {

using Colour = std::array<double, 4>;

inline Colour colour(const Rgba& p) {
    return {p.r, p.g, p.b, p.a};
}

inline Rgba rgba(const Colour& c) {
    return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
            static_cast<float>(c[3])};
}

constexpr double largest_half = 65504.0;

// A channel as light (or a setting as a gain): NaN and negatives 0, at most the largest half.
inline double light(double v) {
    return v > 0.0 ? std::min(v, largest_half) : 0.0;
}

inline Colour light(const Colour& c) {
    return {light(c[0]), light(c[1]), light(c[2]), light(c[3])};
}

// 0..1, NaN 0.
inline double saturate(double v) {
    return v > 0.0 ? std::min(v, 1.0) : 0.0;
}

inline double luminance(const Colour& c) {
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

// How much a glow pixel emits: Y / (Y + 0.05) of its light's luminance Y.
inline double presence(const Colour& glow) {
    const double y = luminance(light(glow));
    return y > 0.0 ? y / (y + 0.05) : 0.0;
}

// Index i folded into [0, n) as mirror addressing folds it.
inline int mirror(int i, int n) {
    const int period = 2 * n;
    int m = i % period;
    m = m < 0 ? m + period : m;
    return m < n ? m : period - 1 - m;
}

// The texture at the centre of pixel (x, y) of a width x height destination: its own texel at
// the same extent, else the bilinear mix of the four texels around that centre.
inline Colour read_at(const Image& texture, int x, int y, int width, int height) {
    if (texture.width == width && texture.height == height) {
        return colour(texture.at(x, y));
    }
    const double sx = (x + 0.5) / width * texture.width - 0.5;
    const double sy = (y + 0.5) / height * texture.height - 0.5;
    const double left = std::floor(sx);
    const double top = std::floor(sy);
    const double fx = sx - left;
    const double fy = sy - top;
    const auto texel = [&](double i, double j) {
        return colour(texture.at(mirror(static_cast<int>(i), texture.width),
                                 mirror(static_cast<int>(j), texture.height)));
    };
    const Colour a = texel(left, top);
    const Colour b = texel(left + 1, top);
    const Colour c = texel(left, top + 1);
    const Colour d = texel(left + 1, top + 1);
    Colour mixed{};
    for (int i = 0; i < 4; ++i) {
        mixed[i] = (a[i] * (1 - fx) + b[i] * fx) * (1 - fy) + (c[i] * (1 - fx) + d[i] * fx) * fy;
    }
    return mixed;
}

// The largest finite magnitude of any channel.
inline double largest_magnitude(const Image& image) {
    double largest = 0.0;
    for (const Rgba& p : image.pixels) {
        for (int c = 0; c < 4; ++c) {
            if (std::isfinite(p[c])) {
                largest = std::max(largest, static_cast<double>(std::fabs(p[c])));
            }
        }
    }
    return largest;
}

}  // namespace talvoren::test::glow_reference
