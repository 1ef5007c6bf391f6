/*
 * Checks that the viewport overlay replaces the source's pixels at a given offset and leaves the
 * rest of the frame bit for bit as it was.
 */
#include "kernels/overscan/viewport_overlay_kernel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

class ViewportOverlayKernelTest : public test::PathTest<> {};

TEST_P(ViewportOverlayKernelTest, PlacesTheOverlayAtItsOffsetAndKeepsTheSourceElsewhere) {
    const test::Image source = test::ramp(37, 23);
    const test::Image overlay = test::varied(9, 7);
    struct Case {
        float x, y;
    };
    // Whole inside, rounded to the nearest pixel, and partly outside at the top left.
    for (const Case c : {Case{5, 3}, Case{4.6f, 2.5f}, Case{-3, -2}}) {
        // Offsets round to the nearest pixel with halves going up, so (4.6, 2.5) places the
        // overlay at (5, 3), the same spot as the first case.
        const int ox = static_cast<int>(std::floor(c.x + 0.5f));
        const int oy = static_cast<int>(std::floor(c.y + 0.5f));
        test::Image expected = source;
        for (int y = 0; y < overlay.height; ++y) {
            for (int x = 0; x < overlay.width; ++x) {
                // Only the left and top edges need a test, since the furthest pixel written is (5
                // + 8, 3 + 6) = (13, 9), well inside 37 by 23. A case further right or down would
                // need upper bounds too.
                if (x + ox >= 0 && y + oy >= 0) {
                    expected.at(x + ox, y + oy) = overlay.at(x, y);
                }
            }
        }
        const Texture destination = test::blank(37, 23);
        ViewportOverlayKernel(test::stream(), test::upload(source), destination,
                              test::upload(overlay), {c.x, c.y}, false, "")
            .process();
        EXPECT_TRUE(test::images_match(expected, test::download(destination), test::bit_exact))
            << c.x << ", " << c.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ViewportOverlayKernelTest, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
