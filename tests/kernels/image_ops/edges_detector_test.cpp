#include "kernels/image_ops/edges_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

// ---- the derivative kernel alone ----

// Plain C++ reference: the Rec. 709 luminance's central differences over one texel each side,
// mirrored at the frame's edges, their length times width and strength, saturated to 0..1 (NaN
// to 0); grey, alpha 1.
test::Image derivative_reference(const test::Image& image, double gain) {
    const auto mirror = [](int i, int n) { return i < 0 ? -i - 1 : (i >= n ? 2 * n - 1 - i : i); };
    const auto lum = [&](int x, int y) {
        const test::Rgba& c = image.at(mirror(x, image.width), mirror(y, image.height));
        return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
    };
    test::Image out(image.width, image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const double gx = 0.5 * (lum(x + 1, y) - lum(x - 1, y));
            const double gy = 0.5 * (lum(x, y + 1) - lum(x, y - 1));
            const double edge = gain * std::sqrt(gx * gx + gy * gy);
            const auto e = static_cast<float>(edge > 0 ? std::min(edge, 1.0) : 0.0);
            out.at(x, y) = {e, e, e, 1.0f};
        }
    }
    return out;
}

struct DerivativeCase {
    const char* name;
    test::Image source;
    float edge_width;
    float edge_strength;
    TextureDesc::PixelFormat format = TextureDesc::rgba32_float;  // the destination's
};

void PrintTo(const DerivativeCase& c, std::ostream* out) {
    *out << c.name << " " << c.source.width << "x" << c.source.height;
}

test::Image with_non_finite_rows(test::Image image, int first) {
    test::put_non_finite_rows(image, first);
    return image;
}

class EdgesDerivative : public test::KernelTest,
                        public testing::WithParamInterface<DerivativeCase> {};

// Both paths against the reference, and against each other (the cpu's block of luminances is
// found with the per-pixel arithmetic).
TEST_P(EdgesDerivative, IsTheLuminanceGradientUpToTheEdges) {
    const DerivativeCase& c = GetParam();
    const test::Image& image = c.source;
    const test::PathImages results = test::render_both_paths([&] {
        const Texture out = test::blank(image.width, image.height, c.format);
        Kernel derivative(test::stream(), "kernel_derivative_edges", test::upload(image), out,
                          false, "");
        derivative.setup_callback = [&](CommandEncoder& encoder) {
            encoder.set(c.edge_width, EdgesDetector::Args::edge_width);
            encoder.set(c.edge_strength, EdgesDetector::Args::edge_strength);
            return CommandEncoder::Size{};
        };
        derivative.process();
        return test::download(out);
    });
    // Each float luminance is within a few ulps of the largest channel (2), so each difference
    // and the gradient's length too; the gain scales that, and the last operations add a few
    // ulps of the result.
    const double gain = static_cast<double>(c.edge_width) * c.edge_strength;
    // A half-stored destination rounds to 11 bits.
    const double stored = c.format == TextureDesc::rgba16_float ? 1.0 / 2048 : 0.0;
    const test::Tolerance tolerance{.absolute = gain * 8 * FLT_EPSILON * 2,
                                    .relative = 4 * FLT_EPSILON + stored};
    const test::Image expected = derivative_reference(image, gain);
    EXPECT_TRUE(test::images_match(expected, results.block, tolerance));
    EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance));
    EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
}

std::vector<DerivativeCase> derivative_cases() {
    std::vector<DerivativeCase> cases{
        {"random", test::random_image(45, 37, 0.0f, 1.0f, 5), 4.0f, 0.125f},
        // A gain that saturates part of the frame.
        {"ramp", test::ramp(37, 23), 3.0f, 4.0f},
        // NaN gradients become 0, infinite ones 1.
        {"non_finite_rows", with_non_finite_rows(test::ramp(37, 23), 9), 3.0f, 1.0f},
        {"non_finite_rows_at_the_edge", with_non_finite_rows(test::ramp(37, 23), 0), 3.0f, 1.0f},
        // The edge image the detector makes is half-stored.
        {"random_into_half", test::random_image(45, 37, 0.0f, 1.0f, 5), 4.0f, 0.125f,
         TextureDesc::rgba16_float},
        {"non_finite_rows_into_half", with_non_finite_rows(test::ramp(37, 23), 9), 3.0f, 1.0f,
         TextureDesc::rgba16_float},
    };
    for (const test::Extent extent : test::odd_extents) {
        cases.push_back({"", test::ramp(extent.width, extent.height), 2.0f, 1.0f});
    }
    return cases;
}

std::string derivative_case_name(const testing::TestParamInfo<DerivativeCase>& info) {
    const DerivativeCase& c = info.param;
    if (*c.name != '\0') {
        return c.name;
    }
    return "ramp_" + std::to_string(c.source.width) + "x" + std::to_string(c.source.height);
}

INSTANTIATE_TEST_SUITE_P(Images, EdgesDerivative, testing::ValuesIn(derivative_cases()),
                         derivative_case_name);

// ---- the whole detector ----

// The bloom defaults: details 0.5, edge radius 5, width 4, strength 2.
constexpr EdgesDetector::Options bloom_options{0.5f, 5.0f, 4.0f, 2.0f};

test::Image detect(const EdgesDetector::Options& options, const test::Image& source, int width,
                   int height) {
    const Texture out = test::blank(width, height);
    EdgesDetector(test::stream(), options, nullptr, nullptr, false, "")
        .process(test::upload(source), out);
    return test::download(out);
}

// Black on the left, white from column `at` on.
test::Image step_edge(int width, int height, int at) {
    test::Image image(width, height, {0.0f, 0.0f, 0.0f, 1.0f});
    for (int y = 0; y < height; ++y) {
        for (int x = at; x < width; ++x) {
            image.at(x, y) = {1.0f, 1.0f, 1.0f, 1.0f};
        }
    }
    return image;
}

// Columns (at row y) whose edge value is above half the peak.
int edge_width_at_half(const test::Image& edges, int y) {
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

class EdgesDetectorPaths : public test::PathTest<> {};

TEST_P(EdgesDetectorPaths, AFlatImageHasNoEdges) {
    for (const test::Rgba& p :
         detect(bloom_options, test::Image(64, 32, {0.7f, 0.2f, 0.9f, 1.0f}), 64, 32).pixels) {
        ASSERT_EQ(p.r, 0.0f);
    }
}

TEST_P(EdgesDetectorPaths, AStepGivesAnEdgeAlongItAndNothingFarAway) {
    const test::Image edges = detect(bloom_options, step_edge(128, 32, 64), 128, 32);
    for (int y = 0; y < 32; ++y) {
        const float at_edge = edges.at(64, y).r;
        EXPECT_GT(at_edge, 0.2f);
        EXPECT_LE(at_edge, 1.0f);
        // Symmetric about the step between columns 63 and 64.
        EXPECT_NEAR(edges.at(63 - 10, y).r, edges.at(64 + 10, y).r, 0.01f);
        EXPECT_LT(edges.at(4, y).r, 1e-3f);
        EXPECT_LT(edges.at(123, y).r, 1e-3f);
    }
}

TEST_P(EdgesDetectorPaths, MoreDetailsMeansAFinerFirstSoftening) {
    // details 1 softens with radius 1, details 0 with radius 16.
    EdgesDetector::Options options = bloom_options;
    options.edge_radius = 1.0f;
    options.details = 1.0f;
    const int fine = edge_width_at_half(detect(options, step_edge(128, 8, 64), 128, 8), 4);
    options.details = 0.0f;
    const int coarse = edge_width_at_half(detect(options, step_edge(128, 8, 64), 128, 8), 4);
    EXPECT_LT(fine * 3, coarse);
}

TEST_P(EdgesDetectorPaths, ASourceOnePixelHighStillHasEdges) {
    // Its softened copy must stay two-dimensional for the kernels to read it.
    const test::Image edges = detect(bloom_options, step_edge(64, 1, 32), 64, 1);
    EXPECT_GT(edges.at(32, 0).r, 0.1f);
    EXPECT_LT(edges.at(2, 0).r, 1e-3f);
}

TEST_P(EdgesDetectorPaths, NonFiniteTexelsGiveFiniteEdges) {
    // NaN gradients saturate to 0, infinite ones to 1.
    test::Image source = step_edge(64, 32, 32);
    source.at(10, 10) = {NAN, NAN, NAN, 1.0f};
    source.at(50, 20) = {INFINITY, INFINITY, INFINITY, 1.0f};
    for (const test::Rgba& p : detect(bloom_options, source, 64, 32).pixels) {
        ASSERT_TRUE(p.r >= 0.0f && p.r <= 1.0f) << p.r;
    }
}

TEST_P(EdgesDetectorPaths, AHalfStoredDestinationOfTheSourcesExtentGetsTheEdgesTheResampleGives) {
    // The edges are half-stored before the resampling, which at one extent copies each texel.
    test::Image source = step_edge(64, 32, 32);
    source.at(10, 10) = {NAN, NAN, NAN, 1.0f};
    source.at(50, 20) = {INFINITY, INFINITY, INFINITY, 1.0f};
    const Texture half = test::blank(64, 32, TextureDesc::rgba16_float);
    EdgesDetector(test::stream(), bloom_options, nullptr, nullptr, false, "")
        .process(test::upload(source), half);
    EXPECT_TRUE(test::images_match(detect(bloom_options, source, 64, 32), test::download(half),
                                   test::bit_exact));
}

INSTANTIATE_TEST_SUITE_P(Paths, EdgesDetectorPaths, test::both_paths, test::path_test_name);

class EdgesDetectorTest : public test::KernelTest {};

TEST_F(EdgesDetectorTest, SoftensDerivesSoftensAndResamplesIntoTheDestination) {
    detect(bloom_options, step_edge(64, 32, 32), 32, 16);
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_convolve2_line 4x2", "kernel_convolve2_line 4x2",
                                        "kernel_derivative_edges 4x2", "kernel_convolve2_line 4x2",
                                        "kernel_convolve2_line 4x2", "kernel_bilinear 2x1"}));
    const std::vector<cudacpu::testing::Launch> derivative =
        test::launches_of("kernel_derivative_edges");
    ASSERT_EQ(derivative.size(), 1u);
    EXPECT_EQ(derivative[0].argument<float>(EdgesDetector::Args::edge_width),
              bloom_options.edge_width);
    EXPECT_EQ(derivative[0].argument<float>(EdgesDetector::Args::edge_strength),
              bloom_options.edge_strength);
}

TEST_F(EdgesDetectorTest, MakesTheEdgesInAHalfStoredDestinationOfTheSourcesExtent) {
    EdgesDetector(test::stream(), bloom_options, nullptr, nullptr, false, "")
        .process(test::upload(step_edge(64, 32, 32)),
                 test::blank(64, 32, TextureDesc::rgba16_float));
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_convolve2_line 4x2", "kernel_convolve2_line 4x2",
                                        "kernel_derivative_edges 4x2", "kernel_convolve2_line 4x2",
                                        "kernel_convolve2_line 4x2"}));
}

TEST_F(EdgesDetectorTest, NeedsBothTextures) {
    EdgesDetector detector(test::stream(), bloom_options, nullptr, nullptr, false, "");
    EXPECT_THROW(detector.process(test::upload(test::Image(8, 8)), nullptr), std::runtime_error);
    EXPECT_TRUE(test::recorded_launches().empty());
}

}  // namespace
}  // namespace talvoren
