#include "tools/render/frame_rows.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace talvoren::render {
namespace {

// Every sample numbered by its place, so that any sample out of place shows.
ofxhost::FramePixels numbered(int width, int height) {
    ofxhost::FramePixels pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<float>(i);
    }
    return pixels;
}

TEST(TurnRowsOver, RowYBecomesRowHeightMinusOneMinusY) {
    // One row, an odd and an even count on one thread, and frames of several bands.
    const struct {
        int width;
        int height;
    } extents[] = {{5, 1}, {3, 7}, {4, 6}, {1024, 1024}, {1023, 2049}};
    for (const auto& [width, height] : extents) {
        ofxhost::FramePixels pixels = numbered(width, height);
        turn_rows_over(pixels, width, height);
        const ofxhost::FramePixels before = numbered(width, height);
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        std::size_t misplaced = 0;
        for (int y = 0; y < height; ++y) {
            for (std::size_t i = 0; i < row; ++i) {
                misplaced += pixels[y * row + i] != before[(height - 1 - y) * row + i];
            }
        }
        EXPECT_EQ(misplaced, 0u) << width << "x" << height;
    }
}

}  // namespace
}  // namespace talvoren::render
