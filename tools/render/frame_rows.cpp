#include "tools/render/frame_rows.h"

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/render/usable_cpus.h"

namespace talvoren::render {

void turn_rows_over(ofxhost::FramePixels& pixels, int width, int height) {
    const std::ptrdiff_t row_floats = static_cast<std::ptrdiff_t>(width) * 4;
    const int pairs = height / 2;
    const auto turn = [&](int first, int end) {
        for (int top = first; top < end; ++top) {
            const auto top_row = pixels.begin() + top * row_floats;
            std::swap_ranges(top_row, top_row + row_floats,
                             pixels.begin() + (height - 1 - top) * row_floats);
        }
    };
    // One core's pass over a frame leaves most of the memory's speed unused; bands of a few
    // megabytes at least, so that a small frame stays on this thread.
    constexpr std::ptrdiff_t band_floats = std::ptrdiff_t{1} << 20;
    const int bands = static_cast<int>(
        std::clamp<std::ptrdiff_t>(pairs * row_floats / band_floats, 1, usable_cpus()));
    std::vector<std::jthread> helpers;
    for (int band = 1; band < bands; ++band) {
        try {
            helpers.emplace_back(turn, pairs * band / bands, pairs * (band + 1) / bands);
        } catch (const std::system_error&) {
            // No thread to be had: this one turns the bands left over.
            turn(pairs * band / bands, pairs);
            break;
        }
    }
    turn(0, pairs / bands);
}

}  // namespace talvoren::render
