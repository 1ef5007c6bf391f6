#include "kernels/image_ops/morph_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "cudacpu/testing.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

// Plain C++ references. A pass walks `size` texels each side of the pixel along one axis,
// mirrored at the edges as the sampler is; an iteration is the pass across, then the pass down.

enum class Operation { dilate, erode, saturation_average };

int mirror(int i, int n) {
    const int period = 2 * n;
    int m = i % period;
    m = m < 0 ? m + period : m;
    return m < n ? m : period - 1 - m;
}

double luminance(const std::array<double, 4>& c) {
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

std::array<double, 4> channels(const test::Rgba& p) {
    return {p.r, p.g, p.b, p.a};
}

// NaN texels take no part in a maximum or minimum; a window of NaN alone stays NaN.
double extreme(double a, double b, Operation operation) {
    if (std::isnan(a)) {
        return b;
    }
    if (std::isnan(b)) {
        return a;
    }
    return operation == Operation::dilate ? std::max(a, b) : std::min(a, b);
}

// The input at texel position (sx, sy), bilinear between the texel centres around it; terms of
// weight 0 are left out, so a texel position reads its texel alone.
std::array<double, 4> sample(const test::Image& in, double sx, double sy) {
    const double left = std::floor(sx);
    const double top = std::floor(sy);
    const double fx = sx - left;
    const double fy = sy - top;
    const int i = static_cast<int>(left);
    const int j = static_cast<int>(top);
    std::array<double, 4> sum{};
    for (const auto& [a, b, w] : {std::tuple{i, j, (1 - fx) * (1 - fy)},
                                  {i + 1, j, fx * (1 - fy)},
                                  {i, j + 1, (1 - fx) * fy},
                                  {i + 1, j + 1, fx * fy}}) {
        if (w != 0) {
            const std::array<double, 4> c =
                channels(in.at(mirror(a, in.width), mirror(b, in.height)));
            for (int k = 0; k < 4; ++k) {
                sum[k] += w * c[k];
            }
        }
    }
    return sum;
}

// One pass into an image of width x height: each pixel's centre mapped into the input, then
// stepped along (dx, dy) in input texels.
test::Image reference_pass(const test::Image& in, Operation operation, int size, int dx, int dy,
                           int width, int height) {
    test::Image out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double sx = (x + 0.5) * in.width / width - 0.5;
            const double sy = (y + 0.5) * in.height / height - 0.5;
            const auto texel = [&](int i) { return sample(in, sx + i * dx, sy + i * dy); };
            std::array<double, 4> result{};
            if (operation == Operation::saturation_average) {
                // Own luminance plus the window's mean chroma; own alpha.
                const int reach = std::max(size, 0);
                std::array<double, 3> chroma{};
                for (int i = -reach; i <= reach; ++i) {
                    const std::array<double, 4> c = texel(i);
                    for (int k = 0; k < 3; ++k) {
                        chroma[k] += c[k] - luminance(c);
                    }
                }
                const std::array<double, 4> centre = texel(0);
                for (int k = 0; k < 3; ++k) {
                    result[k] = luminance(centre) + chroma[k] / (2 * reach + 1);
                }
                result[3] = centre[3];
            } else {
                result = texel(0);
                for (int i = -size; i <= size; ++i) {
                    const std::array<double, 4> c = texel(i);
                    for (int k = 0; k < 4; ++k) {
                        result[k] = extreme(result[k], c[k], operation);
                    }
                }
            }
            for (int k = 0; k < 4; ++k) {
                out.at(x, y)[k] = static_cast<float>(result[k]);
            }
        }
    }
    return out;
}

test::Image reference(test::Image image, Operation operation, int size, int iterations, int width,
                      int height) {
    for (int i = 0; i < iterations; ++i) {
        image = reference_pass(reference_pass(image, operation, size, 1, 0, width, height),
                               operation, size, 0, 1, width, height);
    }
    return image;
}

test::Image reference(const test::Image& image, Operation operation, int size, int iterations) {
    return reference(image, operation, size, iterations, image.width, image.height);
}

// Different in every pixel and channel, alpha included, and not monotonic: a window's extreme
// can lie anywhere in it.
test::Image noise(int width, int height, unsigned seed) {
    test::Image image = test::random_image(width, height, -1.0f, 2.0f, seed);
    const test::Image alpha = test::random_image(width, height, 0.0f, 1.0f, seed + 1);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i].a = alpha.pixels[i].r;
    }
    return image;
}

void run(Operation operation, const Texture& source, const Texture& destination, int size,
         int iterations) {
    const auto s = static_cast<std::uint64_t>(size);
    const auto n = static_cast<std::uint64_t>(iterations);
    switch (operation) {
        case Operation::dilate:
            DilateKernel(test::stream(), source, destination, s, n, false, "").process();
            break;
        case Operation::erode:
            ErodeKernel(test::stream(), source, destination, s, n, false, "").process();
            break;
        case Operation::saturation_average:
            SaturationAverage(test::stream(), source, destination, s, n, false, "").process();
            break;
    }
}

const char* kernel_name(Operation operation) {
    switch (operation) {
        case Operation::dilate:
            return "kernel_dilate";
        case Operation::erode:
            return "kernel_erode";
        default:
            return "kernel_saturation_average";
    }
}

void PrintTo(Operation operation, std::ostream* out) {
    *out << kernel_name(operation);
}

// The intermediate between the passes stores halves: one rounding, half an ulp (2^-11 relative)
// of what the first pass gives. Maximum and minimum commute with that rounding; the average's
// chroma sums the rounded texels, each within 2^-11 of the largest magnitude, and float sums of
// a few dozen terms add far less than that.
test::Tolerance tolerance(Operation operation) {
    if (operation == Operation::saturation_average) {
        return {.absolute = 3 * 0x1p-11 * 2.0, .relative = 0x1p-11};
    }
    return {.absolute = 0x1p-24, .relative = 0x1p-11};
}

struct MorphCase {
    const char* name;
    Operation operation;
    int size;
    int iterations;
    test::Extent extent;
};

class MorphKernelReference : public test::KernelTest,
                             public testing::WithParamInterface<MorphCase> {};

// Both paths against the reference, and against each other: the block path takes each window
// in the per-pixel code's order, so the two agree bit for bit.
TEST_P(MorphKernelReference, MatchesTheReference) {
    const MorphCase& c = GetParam();
    const test::Image source = noise(c.extent.width, c.extent.height, 11);
    const test::PathImages results = test::render_both_paths([&] {
        const Texture destination = test::blank(c.extent.width, c.extent.height);
        run(c.operation, test::upload(source), destination, c.size, c.iterations);
        return test::download(destination);
    });
    const test::Image expected = reference(source, c.operation, c.size, c.iterations);
    EXPECT_TRUE(test::images_match(expected, results.block, tolerance(c.operation)));
    EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance(c.operation)));
    EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MorphKernelReference,
    testing::Values(
        MorphCase{"dilate_size_0", Operation::dilate, 0, 1, {37, 23}},
        MorphCase{"dilate_size_1", Operation::dilate, 1, 1, {37, 23}},
        MorphCase{"dilate_size_3_twice", Operation::dilate, 3, 2, {37, 23}},
        // Windows longer than the frame: mirrored more than once.
        MorphCase{"dilate_past_the_frame", Operation::dilate, 30, 1, {19, 13}},
        MorphCase{"dilate_one_pixel", Operation::dilate, 2, 1, {1, 1}},
        MorphCase{"dilate_one_row", Operation::dilate, 2, 1, {19, 1}},
        MorphCase{"dilate_one_column", Operation::dilate, 2, 1, {1, 21}},
        MorphCase{"erode_size_1", Operation::erode, 1, 1, {37, 23}},
        MorphCase{"erode_size_2_twice", Operation::erode, 2, 2, {37, 23}},
        MorphCase{"erode_one_row", Operation::erode, 3, 1, {19, 1}},
        MorphCase{"erode_one_column", Operation::erode, 3, 1, {1, 21}},
        // Several blocks each way, the last ones partial.
        MorphCase{"dilate_across_blocks", Operation::dilate, 4, 1, {150, 40}},
        MorphCase{"erode_across_blocks_twice", Operation::erode, 6, 2, {150, 40}},
        MorphCase{"saturation_average_size_0", Operation::saturation_average, 0, 1, {37, 23}},
        MorphCase{"saturation_average_size_2", Operation::saturation_average, 2, 1, {37, 23}},
        MorphCase{"saturation_average_size_1_twice", Operation::saturation_average, 1, 2, {37, 23}},
        MorphCase{"saturation_average_one_pixel", Operation::saturation_average, 3, 1, {1, 1}}),
    [](const testing::TestParamInfo<MorphCase>& info) { return std::string(info.param.name); });

class MorphKernelPaths : public test::PathTest<Operation> {};

// NaN texels take no part in a window; finite texels beside them still do.
TEST_P(MorphKernelPaths, NaNTexelsDropOutOfTheWindow) {
    const Operation operation = test_case();
    test::Image source = noise(21, 17, 3);
    for (const auto [x, y] : {std::array<int, 2>{5, 5}, {6, 5}, {12, 9}, {0, 16}, {20, 0}}) {
        source.at(x, y) = {NAN, NAN, NAN, NAN};
    }
    test::fill_row(source, 14, NAN);
    const Texture destination = test::blank(21, 17);
    run(operation, test::upload(source), destination, 2, 1);
    EXPECT_TRUE(test::images_match(reference(source, operation, 2, 1), test::download(destination),
                                   tolerance(operation)));
}

// An infinite texel is a window's maximum (dilation) or minimum (erosion).
TEST_P(MorphKernelPaths, InfiniteTexelsAreExtremes) {
    const Operation operation = test_case();
    test::Image source = noise(21, 17, 4);
    source.at(7, 4) = {INFINITY, -INFINITY, INFINITY, -INFINITY};
    source.at(15, 12) = {-INFINITY, INFINITY, -INFINITY, INFINITY};
    const Texture destination = test::blank(21, 17);
    run(operation, test::upload(source), destination, 1, 1);
    EXPECT_TRUE(test::images_match(reference(source, operation, 1, 1), test::download(destination),
                                   tolerance(operation)));
}

// The largest change between neighbouring texels of one channel.
double largest_step(const test::Image& image) {
    double step = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                const double v = image.at(x, y)[c];
                if (x + 1 < image.width) {
                    step = std::max(step, std::fabs(image.at(x + 1, y)[c] - v));
                }
                if (y + 1 < image.height) {
                    step = std::max(step, std::fabs(image.at(x, y + 1)[c] - v));
                }
            }
        }
    }
    return step;
}

// A source of another extent than the destination: the first pass samples it at each pixel's
// centre, stepping in source texels.
TEST_P(MorphKernelPaths, ASourceOfAnotherExtentIsSampledAtEachPixel) {
    const Operation operation = test_case();
    const test::Image source = test::varied(29, 17);
    const Texture destination = test::blank(37, 23);
    run(operation, test::upload(source), destination, 2, 1);
    // As the other cases, and the texture unit's weights in 1/256 steps: off by at most 1/512
    // per axis, that is a 256th of the largest step between neighbouring texels.
    test::Tolerance tolerance_here = tolerance(operation);
    tolerance_here.absolute += largest_step(source) / 256;
    EXPECT_TRUE(test::images_match(reference(source, operation, 2, 1, 37, 23),
                                   test::download(destination), tolerance_here));
}

INSTANTIATE_TEST_SUITE_P(Operations, MorphKernelPaths,
                         test::on_both_paths(testing::Values(Operation::dilate, Operation::erode)),
                         [](const auto& info) {
                             return std::string(kernel_name(std::get<0>(info.param))) + "_" +
                                    test::path_name(std::get<1>(info.param));
                         });

class MorphKernelTest : public test::KernelTest {};

// Where a window's extreme is a zero, of either sign, or every texel is NaN (with payloads that
// differ), which texel wins depends on the order the window is taken in: the block path's wide
// windows give the per-pixel loop's bits there too.
TEST_F(MorphKernelTest, SignedZerosAndNaNsAsPerPixel) {
    constexpr int width = 45;
    constexpr int height = 38;
    const float quiet_nan = std::nanf("");
    const float other_nan = std::nanf("0x2345");
    for (const Operation operation : {Operation::dilate, Operation::erode}) {
        // Values on the side of zero the extreme does not pass, so that zeros are the extremes.
        const float sign = operation == Operation::dilate ? -1.0f : 1.0f;
        test::Image source = noise(width, height, 5);
        for (std::size_t i = 0; i < source.pixels.size(); ++i) {
            test::Rgba& p = source.pixels[i];
            for (int c = 0; c < 4; ++c) {
                const float v = sign * std::fabs(p[c]);
                const std::size_t pick = (i * 7 + static_cast<std::size_t>(c) * 3) % 11;
                p[c] = pick == 0   ? 0.0f
                       : pick == 1 ? -0.0f
                       : pick == 2 ? quiet_nan
                       : pick == 3 ? -other_nan
                                   : v;
            }
        }
        // Whole rows and columns of NaN: windows with no number in them.
        for (int y = 20; y < 30; ++y) {
            test::fill_row(source, y, y % 2 == 0 ? quiet_nan : -other_nan);
        }
        for (int size : {3, 5, 9}) {
            SCOPED_TRACE(std::string(kernel_name(operation)) + " size " + std::to_string(size));
            const test::PathImages results = test::render_both_paths([&] {
                const Texture destination = test::blank(width, height);
                run(operation, test::upload(source), destination, size, 1);
                return test::download(destination);
            });
            EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
            EXPECT_TRUE(test::images_match(reference(source, operation, size, 1), results.block,
                                           tolerance(operation)));
        }
    }
}

TEST_F(MorphKernelTest, NoIterationsLaunchNothingAndLeaveTheDestination) {
    const test::Image before = test::ramp(16, 16);
    const Texture out = test::upload(before);
    DilateKernel(test::stream(), test::upload(test::varied(16, 16)), out, 2, 0, false, "")
        .process();
    EXPECT_TRUE(test::recorded_launches().empty());
    EXPECT_TRUE(test::images_match(before, test::download(out), test::bit_exact));
}

// Each iteration's first pass reads what the previous one wrote into the destination.
TEST_F(MorphKernelTest, EachIterationRunsBothPassesOnThePreviousResult) {
    const Texture source = test::upload(test::ramp(32, 32));
    const Texture out = test::blank(32, 32);
    DilateKernel(test::stream(), source, out, 3, 2, false, "").process();
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_dilate 2x2", "kernel_dilate 2x2",
                                        "kernel_dilate 2x2", "kernel_dilate 2x2"}));
    const std::vector<cudacpu::testing::Launch> passes = test::launches_of("kernel_dilate");
    ASSERT_EQ(passes.size(), 4u);
    using Direction = std::array<std::int32_t, 2>;
    for (std::size_t i = 0; i < passes.size(); ++i) {
        const Direction expected = i % 2 == 0 ? Direction{1, 0} : Direction{0, 1};
        EXPECT_EQ(passes[i].argument<Direction>(MorphKernel::Args::direction), expected) << i;
        EXPECT_EQ(passes[i].argument<int>(MorphKernel::Args::size), 3) << i;
    }
    // Pass 1 writes the intermediate pass 2 reads; pass 2 writes the destination pass 3 reads.
    const auto bytes = [&](std::size_t pass, std::size_t argument) {
        return passes[pass].arguments.at(argument);
    };
    EXPECT_EQ(bytes(0, MorphKernel::Args::destination), bytes(1, MorphKernel::Args::source));
    EXPECT_EQ(bytes(1, MorphKernel::Args::destination), bytes(2, MorphKernel::Args::source));
    EXPECT_EQ(bytes(2, MorphKernel::Args::destination), bytes(3, MorphKernel::Args::source));
    EXPECT_NE(bytes(0, MorphKernel::Args::source), bytes(2, MorphKernel::Args::source));
}

// The pixels at or above 0.5 in red, as the bounding box (x0, y0, x1, y1) inclusive.
std::array<int, 4> bright_box(const test::Image& image) {
    std::array<int, 4> box{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y).r >= 0.5f) {
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                       std::max(box[3], y)};
            }
        }
    }
    return box;
}

TEST_F(MorphKernelTest, TwoDilationsOfSizeOneGrowAPointToFiveByFive) {
    test::Image point(32, 32);
    point.at(16, 16) = {1.0f, 1.0f, 1.0f, 1.0f};
    const Texture out = test::blank(32, 32);
    DilateKernel(test::stream(), test::upload(point), out, 1, 2, false, "").process();
    EXPECT_EQ(bright_box(test::download(out)), (std::array<int, 4>{14, 14, 18, 18}));
}

TEST_F(MorphKernelTest, ErosionOfSizeTwoShrinksASevenPixelBlockToThree) {
    test::Image block(32, 32);
    for (int y = 10; y < 17; ++y) {
        for (int x = 10; x < 17; ++x) {
            block.at(x, y) = {1.0f, 1.0f, 1.0f, 1.0f};
        }
    }
    const Texture out = test::blank(32, 32);
    ErodeKernel(test::stream(), test::upload(block), out, 2, 1, false, "").process();
    EXPECT_EQ(bright_box(test::download(out)), (std::array<int, 4>{12, 12, 14, 14}));
}

TEST_F(MorphKernelTest, SaturationAverageSpreadsColourAndKeepsLuminance) {
    test::Image image(9, 9, {0.5f, 0.5f, 0.5f, 1.0f});
    image.at(4, 4) = {1.0f, 0.2f, 0.2f, 0.5f};
    const float luminance = 0.2126f * 1.0f + 0.7152f * 0.2f + 0.0722f * 0.2f;
    const Texture out = test::blank(9, 9);
    SaturationAverage(test::stream(), test::upload(image), out, 1, 1, false, "").process();
    const test::Image result = test::download(out);
    // The 3 x 3 mean of chroma: a ninth of the red pixel's, around its own luminance (halves
    // between the passes).
    const float chroma_r = (1.0f - luminance) / 9.0f;
    const test::Rgba centre = result.at(4, 4);
    EXPECT_NEAR(centre.r, luminance + chroma_r, 2e-3f);
    EXPECT_NEAR(0.2126f * centre.r + 0.7152f * centre.g + 0.0722f * centre.b, luminance, 2e-3f);
    EXPECT_EQ(centre.a, 0.5f);
    // A neighbour takes the same tint around its grey.
    EXPECT_NEAR(result.at(5, 5).r, 0.5f + chroma_r, 2e-3f);
    EXPECT_NEAR(result.at(1, 1).r, 0.5f, 1e-6f);
}

TEST_F(MorphKernelTest, NeedsBothTextures) {
    ErodeKernel erode(test::stream(), test::upload(test::Image(4, 4)), nullptr, 1, 1, false, "");
    EXPECT_THROW(erode.process(), std::runtime_error);
    DilateKernel dilate(test::stream(), nullptr, test::blank(4, 4), 1, 1, false, "");
    EXPECT_THROW(dilate.process(), std::runtime_error);
    EXPECT_TRUE(test::recorded_launches().empty());
}

}  // namespace
}  // namespace talvoren
