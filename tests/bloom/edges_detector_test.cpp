/*
 * Checks the edge detector on synthetic images, then its derivative kernel alone against a formula
 * worked on the host. Detector tests mostly go through detect(), which uploads a source, runs a
 * new detector with the fixture's current options and reads the edge map back. The edge value is
 * read from the red channel. A test that needs other settings changes the options member before it
 * calls detect().
 */
#include "kernels/edges_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/bloom/bloom_test_support.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

class EdgesDetectorTest : public testing::Test {
  protected:
    void SetUp() override { test::start_recording(); }

    // The bloom defaults: details 0.5, edge radius 5, width 4, strength 2.
    EdgesDetector::Options options{0.5f, 5.0f, 4.0f, 2.0f};

    // The destination size is separate from the source size, so a caller can also ask for a
    // resampled edge map.
    Image detect(const Image& source, int width, int height) const {
        const Texture out = test::blank(width, height);
        EdgesDetector(test::bloom_stream(), options, nullptr, nullptr, false, "")
            .process(test::upload(source), out);
        return test::download(out);
    }
};

// Black on the left, white from column `at` on.
Image step_edge(int width, int height, int at) {
    Image image(width, height, {0.0f, 0.0f, 0.0f, 1.0f});
    for (int y = 0; y < height; ++y) {
        for (int x = at; x < width; ++x) {
            image.at(x, y) = {1.0f, 1.0f, 1.0f, 1.0f};
        }
    }
    return image;
}

// Columns (at row y) whose edge value is above half the peak.
int edge_width_at_half(const Image& edges, int y) {
    // Measuring against the row's own peak keeps widths comparable when a wider softening lowers
    // the whole edge. With values 0.1, 0.5, 0.8, 0.5, 0.1 the limit is 0.4 and the width 3.
    float peak = 0.0f;
    for (int x = 0; x < edges.width; ++x) {
        peak = std::max(peak, edges.at(x, y).r);
    }
    int count = 0;
    for (int x = 0; x < edges.width; ++x) {
        count += edges.at(x, y).r > 0.5f * peak ? 1 : 0;
    }
    return count;
}

TEST_F(EdgesDetectorTest, AFlatImageHasNoEdges) {
    for (const Rgba& p : detect(Image(64, 32, {0.7f, 0.2f, 0.9f, 1.0f}), 64, 32).pixels) {
        // The gradient subtracts equal values, so exactly 0 is expected, also along the border,
        // where mirroring must not invent a step.
        ASSERT_EQ(p.r, 0.0f);
    }
}

TEST_F(EdgesDetectorTest, AStepGivesAnEdgeAlongItAndNothingFarAway) {
    const Image edges = detect(step_edge(128, 32, 64), 128, 32);
    for (int y = 0; y < 32; ++y) {
        const float at_edge = edges.at(64, y).r;
        EXPECT_GT(at_edge, 0.2f);
        EXPECT_LE(at_edge, 1.0f);
        // Symmetric about the step between columns 63 and 64.
        EXPECT_NEAR(edges.at(63 - 10, y).r, edges.at(64 + 10, y).r, 0.01f);
        // Columns 4 and 123 both lie 59.5 pixels from the step at 63.5 and close to the frame's
        // sides, so a false edge at the border would show as well.
        EXPECT_LT(edges.at(4, y).r, 1e-3f);
        EXPECT_LT(edges.at(123, y).r, 1e-3f);
    }
}

TEST_F(EdgesDetectorTest, MoreDetailsMeansAFinerFirstSoftening) {
    // details 1 softens with radius 1, details 0 with radius 16.
    options.edge_radius = 1.0f;
    // The edge radius is the same small value in both runs, so the second softening hides little
    // and the measured width follows the first.
    options.details = 1.0f;
    const int fine = edge_width_at_half(detect(step_edge(128, 8, 64), 128, 8), 4);
    options.details = 0.0f;
    const int coarse = edge_width_at_half(detect(step_edge(128, 8, 64), 128, 8), 4);
    EXPECT_LT(fine * 3, coarse);
}

TEST_F(EdgesDetectorTest, SoftensDerivesSoftensAndResamplesIntoTheDestination) {
    // Source and destination differ in size to show where each step runs: the 64 x 32 source takes
    // 4x2 blocks up to the last softening, and only the final resampling runs on the 2x1 blocks of
    // the 32 x 16 destination. Each softening is a pair of line passes.
    detect(step_edge(64, 32, 32), 32, 16);
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_convolve2_line 4x2", "kernel_convolve2_line 4x2",
                                        "kernel_derivative_edges 4x2", "kernel_convolve2_line 4x2",
                                        "kernel_convolve2_line 4x2", "kernel_bilinear 2x1"}));
}

TEST_F(EdgesDetectorTest, ASourceOnePixelHighStillHasEdges) {
    // Its softened copy must stay two-dimensional for the kernels to read it.
    const Image edges = detect(step_edge(64, 1, 32), 64, 1);
    EXPECT_GT(edges.at(32, 0).r, 0.1f);
    EXPECT_LT(edges.at(2, 0).r, 1e-3f);
}

TEST_F(EdgesDetectorTest, NonFiniteTexelsGiveFiniteEdges) {
    // NaN gradients saturate to 0, infinite ones to 1.
    Image source = step_edge(64, 32, 32);
    source.at(10, 10) = {NAN, NAN, NAN, 1.0f};
    source.at(50, 20) = {INFINITY, INFINITY, INFINITY, 1.0f};
    for (const Rgba& p : detect(source, 64, 32).pixels) {
        // Both comparisons are false for NaN, so the range check rejects it without a separate
        // test.
        ASSERT_TRUE(p.r >= 0.0f && p.r <= 1.0f) << p.r;
    }
}

// The derivative step alone against its formula: the Rec. 709 luminance's central differences,
// mirrored at the frame's edges, times width and strength, saturated. Extents that are no
// multiple of the block size.
TEST_F(EdgesDetectorTest, DerivativeIsTheLuminanceGradientUpToTheEdges) {
    // 45 = 2 x 16 + 13 and 37 = 2 x 16 + 5, so the last blocks reach past the frame on both axes.
    const Image image = test::random_image(45, 37, 0.0f, 1.0f, 5);
    const Texture out = test::blank(45, 37);
    Kernel derivative(test::bloom_stream(), "kernel_derivative_edges", test::upload(image), out,
                      false, "");
    // The kernel gets its two factors directly, without the detector. Their product, 4 x 0.125 =
    // 0.5, is the factor in the expected value below.
    derivative.setup_callback = [](CommandEncoder& encoder) {
        encoder.set(4.0f, 2);
        encoder.set(0.125f, 3);
        return CommandEncoder::Size{};
    };
    derivative.process();
    const Image edges = test::download(out);
    const auto lum = [&](int x, int y) {
        // Mirrors with the edge pixel repeated: -1 becomes 0, and 45 becomes 2 x 45 - 1 - 45 = 44.
        // One reflection is enough because the differences reach only one pixel out.
        x = x < 0 ? -x - 1 : (x >= image.width ? 2 * image.width - 1 - x : x);
        y = y < 0 ? -y - 1 : (y >= image.height ? 2 * image.height - 1 - y : y);
        const Rgba& c = image.at(x, y);
        return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    };
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const double gx = 0.5 * (lum(x + 1, y) - lum(x - 1, y));
            const double gy = 0.5 * (lum(x, y + 1) - lum(x, y - 1));
            // With gx 0.4 and gy 0.3 the length is 0.5 and the edge 0.25. The host works in
            // doubles, so the tolerance is there for the kernel's float rounding.
            const double expected = std::min(1.0, 0.5 * std::sqrt(gx * gx + gy * gy));
            ASSERT_NEAR(edges.at(x, y).r, expected, 1e-5) << x << "," << y;
            ASSERT_EQ(edges.at(x, y).a, 1.0f);
        }
    }
}

TEST_F(EdgesDetectorTest, NeedsBothTextures) {
    EdgesDetector detector(test::bloom_stream(), options, nullptr, nullptr, false, "");
    EXPECT_THROW(detector.process(test::upload(Image(8, 8)), nullptr), std::runtime_error);
    EXPECT_TRUE(test::recorded_launches().empty());
}

}  // namespace
}  // namespace talvoren
