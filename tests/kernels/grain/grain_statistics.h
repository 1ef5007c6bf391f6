// What the grain tests measure: the grain a render added to a frame, as statistics over the
// pixels of a band of rows.
#pragma once

#include <cmath>
#include <vector>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren::test {

struct GrainStatistics {
    double mean = 0.0;      // of the added grain, over the three colour channels
    double variance = 0.0;  // of the added grain, over the three colour channels
    double colour = 0.0;    // mean square of the red grain minus the green grain
};

// The grain `after` holds over `before` in rows first .. last - 1.
inline GrainStatistics grain_statistics(const Image& before, const Image& after, int first,
                                        int last) {
    std::vector<double> added;
    double colour = 0.0;
    for (int y = first; y < last; ++y) {
        for (int x = 0; x < before.width; ++x) {
            double channel[3];
            for (int c = 0; c < 3; ++c) {
                channel[c] = static_cast<double>(after.at(x, y)[c]) - before.at(x, y)[c];
                added.push_back(channel[c]);
            }
            colour += (channel[0] - channel[1]) * (channel[0] - channel[1]);
        }
    }
    GrainStatistics s;
    for (const double v : added) {
        s.mean += v;
    }
    s.mean /= static_cast<double>(added.size());
    for (const double v : added) {
        s.variance += (v - s.mean) * (v - s.mean);
    }
    s.variance /= static_cast<double>(added.size());
    s.colour = colour / (static_cast<double>(added.size()) / 3.0);
    return s;
}

// A grey frame in three bands of rows, one per tone range: shadows (luminance 0.08), midtones
// (0.5) and highlights (0.92). Alpha 1.
inline constexpr float band_levels[3] = {0.08f, 0.5f, 0.92f};
inline Image tone_bands(int width, int band_height) {
    Image image(width, 3 * band_height);
    for (int y = 0; y < image.height; ++y) {
        const float v = band_levels[y / band_height];
        for (int x = 0; x < width; ++x) {
            image.at(x, y) = {v, v, v, 1.0f};
        }
    }
    return image;
}

}  // namespace talvoren::test
