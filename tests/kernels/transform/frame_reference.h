// Plain references of sampling a frame, shared by the transform and warp tests.
#pragma once

#include <algorithm>
#include <cmath>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren::test {

inline long long mirror(long long i, long long n) {
    const long long period = 2 * n;
    long long m = i % period;
    m = m < 0 ? m + period : m;
    return m < n ? m : period - 1 - m;
}

// The float texture at normalised (u, v): bilinear with mirror addressing and the filter's
// weights in steps of 1/256, as the texture unit gives them.
inline Rgba bilinear(const Image& s, double u, double v) {
    const double x = u * s.width - 0.5;
    const double y = v * s.height - 0.5;
    const double left = std::floor(x);
    const double top = std::floor(y);
    const double fx = std::round((x - left) * 256) / 256;
    const double fy = std::round((y - top) * 256) / 256;
    const auto at = [&](double i, double j, int c) {
        return s.at(static_cast<int>(mirror(static_cast<long long>(i), s.width)),
                    static_cast<int>(mirror(static_cast<long long>(j), s.height)))[c];
    };
    Rgba out;
    for (int c = 0; c < 4; ++c) {
        const double upper = at(left, top, c) * (1 - fx) + at(left + 1, top, c) * fx;
        const double lower = at(left, top + 1, c) * (1 - fx) + at(left + 1, top + 1, c) * fx;
        out[c] = static_cast<float>(upper * (1 - fy) + lower * fy);
    }
    return out;
}

inline Rgba sample_inside(const Image& s, double u, double v) {
    const bool inside = u >= 0 && u <= 1 && v >= 0 && v <= 1;
    return inside ? bilinear(s, u, v) : Rgba{};
}

// The largest change between neighbouring texels: what one 1/256 step of a filter weight moves
// a sample by.
inline double largest_step(const Image& image) {
    double step = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                if (x + 1 < image.width) {
                    step = std::max(step, static_cast<double>(std::fabs(image.at(x + 1, y)[c] -
                                                                        image.at(x, y)[c])));
                }
                if (y + 1 < image.height) {
                    step = std::max(step, static_cast<double>(std::fabs(image.at(x, y + 1)[c] -
                                                                        image.at(x, y)[c])));
                }
            }
        }
    }
    return step;
}

}  // namespace talvoren::test
