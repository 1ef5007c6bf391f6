/*
 * Compares UnaryKernel with a plain double-precision convolution and checks which launches it
 * makes. Fixed kernel tables feed both sides: options_with hands them to the class through its
 * generators, and reference reads them directly, so a changed table stays consistent between the
 * two. The parameterised test covers the edge modes, tiny extents and non-finite input on both
 * execution paths; the remaining tests look at the recorded launches instead of pixels.
 */
#include "kernels/blur/unary_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

// Symmetric kernels of their own length per channel and axis; blue has none and is copied.
const std::array<std::vector<float>, 4> row_kernels{{{0.1f, 0.2f, 0.4f, 0.2f, 0.1f},
                                                     {0.25f, 0.5f, 0.25f},
                                                     {},
                                                     {0.05f, 0.1f, 0.2f, 0.3f, 0.2f, 0.1f, 0.05f}}};
// Lengths differ from the row kernels in each blurred channel, so mixing up the two axes changes
// the result. Alpha's single weight of 1 is not the same as blue's empty list: it still gets a
// vertical pass, and that pass still applies the gain.
const std::array<std::vector<float>, 4> column_kernels{
    {{0.25f, 0.5f, 0.25f}, {0.1f, 0.2f, 0.4f, 0.2f, 0.1f}, {}, {1.0f}}};
// Applied once per pass, so a blurred channel is scaled by 0.5 * 0.5 = 0.25 overall, while blue,
// which has no pass, keeps its values. A gain of 1 would not show a pass that left it out.
constexpr float gain = 0.5f;

UnaryKernel::Options options_with(int edge_mode) {
    UnaryKernel::Options options;
    options.row_generator = [](int channel, std::vector<float>& weights, const std::any&) {
        weights = row_kernels[static_cast<std::size_t>(channel)];
        return 1.0f;
    };
    options.column_generator = [](int channel, std::vector<float>& weights, const std::any&) {
        weights = column_kernels[static_cast<std::size_t>(channel)];
        return 1.0f;
    };
    // The generators above ignore this argument, so its value has no influence on the weights.
    options.user_data = 0;
    options.gain = gain;
    options.edge_mode = edge_mode;
    return options;
}

// The texel of one channel at i along an axis of n: edge mode 0 repeats the edge texel, 1
// mirrors (the edge texel taken once more), any other mode reads 0 outside.
double tap(const Image& image, int x, int y, int channel, int edge_mode) {
    const auto fold = [&](int i, int n) {
        if (edge_mode == 0) {
            return std::clamp(i, 0, n - 1);
        }
        const int period = 2 * n;
        // In C++ the remainder of a negative index is negative or zero, hence the second addition
        // and modulo. For n = 5 the period is 10: i = -1 gives m = 9 and texel 0, i = -2 gives m =
        // 8 and texel 1, and i = 5 gives m = 5 and texel 4.
        const int m = ((i % period) + period) % period;
        return m < n ? m : period - 1 - m;
    };
    // A pass moves along one axis, so at most one coordinate is outside. Folding both is harmless,
    // since either rule returns an index already in range unchanged.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        if (edge_mode != 0 && edge_mode != 1) {
            return 0.0;
        }
        x = fold(x, image.width);
        y = fold(y, image.height);
    }
    return image.at(x, y)[channel];
}

// Each channel along x with its row kernel, then along y with its column kernel, every weight
// times the gain.
Image reference(const Image& in, int edge_mode) {
    // Both start as copies of the input, which is how a channel without kernels reaches the result
    // untouched.
    Image row = in;
    Image out = in;
    for (int c = 0; c < 4; ++c) {
        // The braces deduce a std::initializer_list of two vectors, row kernel first; the pass
        // number below relies on that order.
        const auto& kernels = {row_kernels[static_cast<std::size_t>(c)],
                               column_kernels[static_cast<std::size_t>(c)]};
        int pass = 0;
        for (const std::vector<float>& kernel : kernels) {
            if (kernel.empty()) {
                break;
            }
            // The second pass reads what the first one stored for this channel, so the horizontal
            // loop has to finish over the whole image before the vertical one starts.
            const Image& from = pass == 0 ? in : row;
            Image& to = pass == 0 ? row : out;
            const int centre = static_cast<int>(kernel.size()) / 2;
            for (int y = 0; y < in.height; ++y) {
                for (int x = 0; x < in.width; ++x) {
                    double sum = 0.0;
                    for (int k = -centre; k <= centre; ++k) {
                        const double w =
                            static_cast<double>(kernel[static_cast<std::size_t>(k + centre)]) *
                            gain;
                        sum += w * (pass == 0 ? tap(from, x + k, y, c, edge_mode)
                                              : tap(from, x, y + k, c, edge_mode));
                    }
                    to.at(x, y)[c] = static_cast<float>(sum);
                }
            }
            ++pass;
        }
    }
    return out;
}

// Of the finite channels.
double largest_magnitude(const Image& image) {
    double largest = 0.0;
    for (const Rgba& p : image.pixels) {
        for (int c = 0; c < 4; ++c) {
            // An infinity here would make the tolerance derived from this value infinite, and the
            // comparison would then accept any finite error.
            if (std::isfinite(p[c])) {
                largest = std::max(largest, static_cast<double>(std::fabs(p[c])));
            }
        }
    }
    return largest;
}

struct EdgeCase {
    // Becomes the suffix of the test's name, so it must be unique within the suite.
    const char* name;
    int edge_mode;
    int width;
    int height;
    // Rows and columns of NaN, +inf and -inf, which meet in the sums.
    bool non_finite = false;
};

Image source_of(const EdgeCase& c) {
    Image image = test::ramp(c.width, c.height);
    if (c.non_finite) {
        test::put_non_finite_rows(image, 9);
        // Writes columns 70 to 72, so a non-finite case needs a width of at least 73; the ones
        // listed are 150 wide. The columns are adjacent so that even green's three-tap row kernel,
        // centred on x = 72, adds +inf and -inf, which gives NaN.
        for (int y = 0; y < c.height; ++y) {
            image.at(70, y) = {NAN, NAN, NAN, NAN};
            image.at(71, y) = {INFINITY, INFINITY, INFINITY, INFINITY};
            image.at(72, y) = {-INFINITY, -INFINITY, -INFINITY, -INFINITY};
        }
    }
    return image;
}

// KernelTest already is a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second testing::Test base.
class UnaryKernelReferenceTest : public test::KernelTest,
                                 public testing::WithParamInterface<EdgeCase> {};

// Both paths run the same float arithmetic in the same order, so they agree bit for bit, NaN
// signs included.
TEST_P(UnaryKernelReferenceTest, ConvolvesEachChannelWithItsOwnWeights) {
    const EdgeCase& c = GetParam();
    const Image image = source_of(c);
    const test::PathImages out = test::render_both_paths([&] {
        // Created inside the callback, so each run writes to a blank destination of its own and
        // cannot pass on pixels left by another.
        const Texture destination = test::blank(c.width, c.height);
        UnaryKernel(test::stream(), test::upload(image), destination, options_with(c.edge_mode),
                    ChannelOptions{}, true, "")
            .process();
        return test::download(destination);
    });
    // Two float sums of at most 7 products.
    const double tolerance = 32 * FLT_EPSILON * largest_magnitude(image);
    const Image expected = reference(image, c.edge_mode);
    EXPECT_TRUE(test::images_match(expected, out.block, {.absolute = tolerance}));
    EXPECT_TRUE(test::images_match(expected, out.per_pixel, {.absolute = tolerance}));
    EXPECT_TRUE(test::images_match(out.block, out.per_pixel, test::bit_exact));
}

// An extent of 1 is shorter than the kernels' reach, so reads go several texels outside. When
// mirroring with n = 1 the period is 2, and both remainders, 0 and 1, fold to texel 0.
INSTANTIATE_TEST_SUITE_P(
    EdgeModes, UnaryKernelReferenceTest,
    testing::Values(EdgeCase{"repeat", 0, 37, 23}, EdgeCase{"mirror", 1, 37, 23},
                    EdgeCase{"zero", 2, 37, 23}, EdgeCase{"repeat_pixel", 0, 1, 1},
                    EdgeCase{"mirror_row", 1, 19, 1}, EdgeCase{"zero_column", 2, 1, 21},
                    // Several blocks each way, the last ones partial.
                    EdgeCase{"repeat_across_blocks", 0, 150, 40, true},
                    EdgeCase{"mirror_across_blocks", 1, 150, 40, true},
                    EdgeCase{"zero_across_blocks", 2, 150, 40, true}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

class UnaryKernelTest : public test::KernelTest {};

TEST_F(UnaryKernelTest, EachChannelWithWeightsGetsAHorizontalThenAVerticalPass) {
    const Texture destination = test::blank(20, 10);
    UnaryKernel(test::stream(), test::upload(test::ramp(20, 10)), destination, options_with(1),
                ChannelOptions{}, true, "")
        .process();
    std::vector<std::string> passes;
    for (const std::string& launch : test::recorded_launches()) {
        // Keeps the convolutions only, so launches of other kernels do not affect the expected
        // list.
        if (launch.starts_with("kernel_convolve")) {
            passes.push_back(launch);
        }
    }
    const std::string horizontal = "kernel_convolve_horizontal 2x1";
    const std::string vertical = "kernel_convolve_vertical 2x1";
    EXPECT_EQ(passes, (std::vector<std::string>{horizontal, vertical, horizontal, vertical,
                                                horizontal, vertical}));
    using Args = UnaryKernel::Args;
    // Blue, channel 2, is missing because its weight list is empty: three channels with two passes
    // each make the six launches above.
    const std::array<int, 3> channels{0, 1, 3};
    for (const bool rows : {true, false}) {
        const auto launches =
            test::launches_of(rows ? "kernel_convolve_horizontal" : "kernel_convolve_vertical");
        ASSERT_EQ(launches.size(), channels.size());
        for (std::size_t i = 0; i < channels.size(); ++i) {
            const auto channel = static_cast<std::size_t>(channels[i]);
            const auto& kernels = rows ? row_kernels : column_kernels;
            EXPECT_EQ(launches[i].argument<int>(Args::channel), channels[i]);
            // In channel order the counts are 5, 3, 7 for the rows and 3, 5, 1 for the columns.
            EXPECT_EQ(launches[i].argument<int>(Args::count),
                      static_cast<int>(kernels[channel].size()));
            // Both directions receive the image's own extent, not a transposed one; 20 and 10
            // differ, so swapped arguments would fail.
            EXPECT_EQ(launches[i].argument<int>(Args::width), 20);
            EXPECT_EQ(launches[i].argument<int>(Args::height), 10);
            EXPECT_EQ(launches[i].argument<int>(Args::edge_mode), 1);
        }
    }
}

TEST_F(UnaryKernelTest, WithoutASourceNothingIsLaunched) {
    UnaryKernel(test::stream(), nullptr, test::blank(4, 4), options_with(0), ChannelOptions{}, true,
                "")
        .process();
    // The list is not filtered here: a null source must stop process() before it launches any
    // kernel, not just the convolutions.
    EXPECT_TRUE(test::recorded_launches().empty());
}

}  // namespace
}  // namespace talvoren
