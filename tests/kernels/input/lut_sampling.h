/*
 * Computes on the CPU what a trilinear lookup in an embedded cube table returns, and reads single
 * grid entries, as expected values for tests. Both functions rely on one layout: four floats per
 * entry, red varying fastest, then green, then blue, with the fourth float left unread.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "states/embedded_lut3d.h"

namespace talvoren::test {

using Rgb = std::array<float, 3>;

// Trilinear lookup with the grid's end points at 0 and 1, as the stream transform samples.
inline Rgb sample_lut(const EmbeddedLut3D& lut, const Rgb& in) {
    const int n = lut.size;
    const float* data = lut.samples;
    std::array<int, 3> low{};
    std::array<float, 3> frac{};
    for (int c = 0; c < 3; ++c) {
        const float x = std::clamp(in[c], 0.0f, 1.0f) * static_cast<float>(n - 1);
        // Keeps low + 1 on the grid. With n = 65 an input of 1 gives x = 64, low = 63 and frac =
        // 1, so the upper corner takes the whole weight. The table needs at least two points per
        // axis.
        low[c] = std::min(static_cast<int>(x), n - 2);
        frac[c] = x - static_cast<float>(low[c]);
    }
    Rgb out{};
    for (int corner = 0; corner < 8; ++corner) {
        float weight = 1.0f;
        std::size_t index = 0;
        std::size_t stride = 1;
        for (int c = 0; c < 3; ++c) {
            const int bit = (corner >> c) & 1;
            weight *= bit ? frac[c] : 1.0f - frac[c];
            // Bit c of corner picks the lower or upper neighbour on axis c; stride runs 1, n, n *
            // n.
            index += static_cast<std::size_t>(low[c] + bit) * stride;
            stride *= static_cast<std::size_t>(n);
        }
        for (int c = 0; c < 3; ++c) {
            out[c] += weight * data[index * 4 + static_cast<std::size_t>(c)];
        }
    }
    return out;
}

// The entry at grid point (r, g, b).
inline Rgb lut_entry(const EmbeddedLut3D& lut, int r, int g, int b) {
    const std::size_t n = static_cast<std::size_t>(lut.size);
    const std::size_t index = static_cast<std::size_t>(r) + n * static_cast<std::size_t>(g) +
                              n * n * static_cast<std::size_t>(b);
    const float* entry = lut.samples + index * 4;
    return {entry[0], entry[1], entry[2]};
}

}  // namespace talvoren::test
