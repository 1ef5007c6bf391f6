/*
 * Compares ResampleKernel's four filters with slow reference versions written in double precision.
 * For each case, reference() maps a destination pixel into the source and picks the filter, which
 * reads texels through a wrapper that mirrors at the edges. The kernel runs on the block path and
 * on the per-pixel path; each result must lie within a tolerance built from the known sources of
 * rounding, and the two must equal each other to the bit. A last test checks that unknown modes
 * are refused before a module is loaded.
 */
#include "kernels/core/resample_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

// Plain C++ references: each destination pixel maps its centre into the source, and texels
// beyond an edge are mirrored as the samplers do.

struct Image {
    // Must equal the extents of texels: at() mirrors by these numbers and then indexes with the
    // result.
    std::uint64_t width, height;
    test::Image texels;

    double at(long long x, long long y, int channel) const {
        return texels.at(static_cast<int>(mirror(x, width)),
                         static_cast<int>(mirror(y, height)))[channel];
    }

    // Folds any index into 0 to n - 1, repeating the edge texel. With n = 8 the period is 16:
    // index 8 gives 15 - 8 = 7, and -1 gives 15 and then 15 - 15 = 0. n must not be 0, as the
    // remainder would divide by it.
    static long long mirror(long long i, std::uint64_t n) {
        const auto period = static_cast<long long>(2 * n);
        long long m = i % period;
        // The remainder of a negative number is negative or zero in C++, so it is lifted into the
        // period before folding.
        m = m < 0 ? m + period : m;
        return m < static_cast<long long>(n) ? m : period - 1 - m;
    }
};

// Works in texel indices, where a whole number is a texel's centre; that is what the two halves
// are for. Shrinking 8 to 4 puts pixel 0 at 0.5 / 4 x 8 - 0.5 = 0.5, midway between texels 0 and
// 1. Enlarging 8 to 13 puts it at about -0.19, so the filters must cope with positions before the
// first texel.
double source_position(std::uint64_t pixel, std::uint64_t destination, std::uint64_t source) {
    return (static_cast<double>(pixel) + 0.5) / static_cast<double>(destination) *
               static_cast<double>(source) -
           0.5;
}

double bilinear(const Image& s, double sx, double sy, int c) {
    // floor and not a plain cast, which would round -0.19 up to 0 and leave a negative fraction.
    // Here it gives texel -1 with a fraction of 0.81; the mirror turns -1 into 0, so both
    // neighbours are the edge texel and its value comes out.
    const double x0 = std::floor(sx);
    const double y0 = std::floor(sy);
    const double fx = sx - x0;
    const double fy = sy - y0;
    const auto i = static_cast<long long>(x0);
    const auto j = static_cast<long long>(y0);
    const double top = s.at(i, j, c) * (1 - fx) + s.at(i + 1, j, c) * fx;
    const double bottom = s.at(i, j + 1, c) * (1 - fx) + s.at(i + 1, j + 1, c) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Keys' cubic convolution with a = -0.5 (Catmull-Rom), or the cubic B-spline.
double cubic_weight(double d, bool smooth) {
    d = std::fabs(d);
    if (smooth) {
        if (d < 1) {
            return (4 - 6 * d * d + 3 * d * d * d) / 6;
        }
        return d < 2 ? (2 - d) * (2 - d) * (2 - d) / 6 : 0;
    }
    if (d < 1) {
        return 1.5 * d * d * d - 2.5 * d * d + 1;
    }
    return d < 2 ? -0.5 * d * d * d + 2.5 * d * d - 4 * d + 2 : 0;
}

// Sums 4 x 4 taps, from one texel before the floor to two after it. No division follows, since the
// weights already sum to 1.
double bicubic(const Image& s, double sx, double sy, int c, bool smooth) {
    const auto i = static_cast<long long>(std::floor(sx));
    const auto j = static_cast<long long>(std::floor(sy));
    double sum = 0;
    for (long long b = j - 1; b <= j + 2; ++b) {
        for (long long a = i - 1; a <= i + 2; ++a) {
            // The distance uses the index before mirroring and the value the index after it; a tap
            // beyond the edge thus keeps its own weight.
            sum += s.at(a, b, c) * cubic_weight(sx - static_cast<double>(a), smooth) *
                   cubic_weight(sy - static_cast<double>(b), smooth);
        }
    }
    return sum;
}

// The mean over the pixel's footprint, each texel weighted by the area it shares with it.
double box_average(const Image& s, std::uint64_t x, std::uint64_t y, std::uint64_t dw,
                   std::uint64_t dh, int c) {
    // Source texels per destination pixel, which may be fractional. From 8 to 3 it is 2.667, so
    // pixel 1 covers 2.667 to 5.333: a third of texel 2, all of 3 and 4, and a third of 5.
    const double scale_x = static_cast<double>(s.width) / static_cast<double>(dw);
    const double scale_y = static_cast<double>(s.height) / static_cast<double>(dh);
    const double left = static_cast<double>(x) * scale_x;
    const double top = static_cast<double>(y) * scale_y;
    double sum = 0;
    double area = 0;
    for (std::uint64_t j = 0; j < s.height; ++j) {
        // The overlap of two intervals; it is zero or negative if they don't meet, and the inner
        // loop then skips the whole row.
        const double cover_y = std::min(top + scale_y, static_cast<double>(j + 1)) -
                               std::max(top, static_cast<double>(j));
        for (std::uint64_t i = 0; i < s.width && cover_y > 0; ++i) {
            const double cover_x = std::min(left + scale_x, static_cast<double>(i + 1)) -
                                   std::max(left, static_cast<double>(i));
            // A negative overlap must not enter the sums, as it would subtract texels that lie
            // outside the footprint.
            if (cover_x > 0) {
                sum += s.at(static_cast<long long>(i), static_cast<long long>(j), c) * cover_x *
                       cover_y;
                area += cover_x * cover_y;
            }
        }
    }
    // The divisor is the area gathered, not a texel count. An enlarged pixel covers less than one
    // texel: from 8 to 11 columns it is 0.727 wide.
    return sum / area;
}

double reference(const Image& s, int mode, std::uint64_t x, std::uint64_t y, std::uint64_t dw,
                 std::uint64_t dh, int c) {
    const double sx = source_position(x, dw, s.width);
    const double sy = source_position(y, dh, s.height);
    switch (mode) {
        case ResampleKernel::bilinear:
            return bilinear(s, sx, sy, c);
        case ResampleKernel::bicubic:
            return bicubic(s, sx, sy, c, false);
        case ResampleKernel::smooth_bicubic:
            return bicubic(s, sx, sy, c, true);
        // Takes box_average, which works from the pixel's footprint and doesn't need the centre
        // computed above.
        default:
            return box_average(s, x, y, dw, dh, c);
    }
}

double largest_magnitude(const test::Image& image) {
    double largest = 0;
    for (const test::Rgba& p : image.pixels) {
        for (int c = 0; c < 4; ++c) {
            largest = std::max(largest, static_cast<double>(std::fabs(p[c])));
        }
    }
    return largest;
}

// The largest change between neighbouring texels of one channel.
double largest_step(const Image& s) {
    double step = 0;
    for (std::uint64_t y = 0; y < s.height; ++y) {
        for (std::uint64_t x = 0; x < s.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                const auto i = static_cast<long long>(x);
                const auto j = static_cast<long long>(y);
                // On the last column i + 1 mirrors back to i, so the edge adds a difference of 0
                // and nothing is read outside the image.
                step = std::max(step, std::fabs(s.at(i + 1, j, c) - s.at(i, j, c)));
                step = std::max(step, std::fabs(s.at(i, j + 1, c) - s.at(i, j, c)));
            }
        }
    }
    return step;
}

// One run of the kernel: width and height are the destination's, and format is how the source is
// stored. Cases that name no source size or output use 8 x 6 texels and a float destination.
struct ResampleCase {
    const char* name;
    int mode;
    std::uint64_t width, height;
    TextureDesc::PixelFormat format;
    std::uint64_t source_width = 8, source_height = 6;
    TextureDesc::PixelFormat output = TextureDesc::rgba32_float;
};

class ResampleKernelTest : public test::KernelTest,
                           public testing::WithParamInterface<ResampleCase> {};

// Both paths against the reference, and against each other: the cpu's block reads do the
// arithmetic of the per-pixel ones.
TEST_P(ResampleKernelTest, MatchesTheReference) {
    const ResampleCase& c = GetParam();
    // The same texels feed the kernel and the reference, though a half-stored source reaches the
    // kernel rounded; the tolerance allows for that.
    const Image source{
        c.source_width, c.source_height,
        test::ramp(static_cast<int>(c.source_width), static_cast<int>(c.source_height))};
    const test::PathImages results = test::render_both_paths([&] {
        const Texture output =
            test::blank(static_cast<int>(c.width), static_cast<int>(c.height), c.output);
        ResampleKernel(test::stream(), test::upload(source.texels, c.format), output, c.mode, false,
                       "")
            .process();
        return test::download(output);
    });

    const double magnitude = largest_magnitude(source.texels);
    // Float arithmetic over 16 weighted taps, or a box's footprint of more.
    const double footprint = std::ceil(static_cast<double>(c.source_width) / c.width + 1) *
                             std::ceil(static_cast<double>(c.source_height) / c.height + 1);
    // Rounding grows with the number of terms and with the size of the values, so both scale the
    // bound.
    double tolerance = 4 * std::max(16.0, footprint) * FLT_EPSILON * magnitude;
    if (c.format == TextureDesc::rgba16_float) {
        tolerance += magnitude * 0x1p-11;  // texels rounded to half
    } else if (c.mode == ResampleKernel::bilinear) {
        // An error of one step in a weight shifts the result by 1/256 of the difference between
        // the texels it blends. This applies only to bilinear reads of float sources; a
        // half-stored source gets the rounding allowance above instead.
        tolerance += largest_step(source) / 256;  // hardware filter weights in 1/256 steps
    }
    if (c.output == TextureDesc::rgba16_float) {
        // Added on top of the source's share, because a case may have halves at both ends.
        tolerance += magnitude * 0x1p-11;  // results rounded to half
    }
    test::Image expected(static_cast<int>(c.width), static_cast<int>(c.height));
    for (std::uint64_t y = 0; y < c.height; ++y) {
        for (std::uint64_t x = 0; x < c.width; ++x) {
            for (int channel = 0; channel < 4; ++channel) {
                // Narrowed to float only after all the reference arithmetic, as the images
                // compared hold floats.
                expected.at(static_cast<int>(x), static_cast<int>(y))[channel] =
                    static_cast<float>(reference(source, c.mode, x, y, c.width, c.height, channel));
            }
        }
    }
    EXPECT_TRUE(test::images_match(expected, results.block, {.absolute = tolerance}));
    EXPECT_TRUE(test::images_match(expected, results.per_pixel, {.absolute = tolerance}));
    // Stricter than the two checks above: both paths may be off from the reference, but only by
    // the very same bits.
    EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
}

// Against the default 8 x 6 source, 13 x 9 enlarges both axes, 3 x 4 shrinks them by fractional
// factors, and 4 x 3 makes each box exactly 2 x 2 texels. The sizes after a format, as in 100, 90,
// replace that source. Each name becomes part of a test's name and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Filters, ResampleKernelTest,
    testing::Values(
        ResampleCase{"bilinear_up", ResampleKernel::bilinear, 13, 9, TextureDesc::rgba32_float},
        ResampleCase{"bilinear_down", ResampleKernel::bilinear, 3, 4, TextureDesc::rgba32_float},
        ResampleCase{"bilinear_half_stored", ResampleKernel::bilinear, 13, 9,
                     TextureDesc::rgba16_float},
        // Several blocks, the last ones partly past the frame.
        ResampleCase{"bilinear_half_stored_blocks", ResampleKernel::bilinear, 45, 37,
                     TextureDesc::rgba16_float},
        ResampleCase{"bilinear_half_stored_down", ResampleKernel::bilinear, 3, 4,
                     TextureDesc::rgba16_float},
        // The fast blur's return to the frame: a doubling (and one column and row more) into a
        // half-stored texture over several blocks, the last ones partly past the frame.
        ResampleCase{"bilinear_doubling_into_half_stored", ResampleKernel::bilinear, 37, 23,
                     TextureDesc::rgba16_float, 18, 11, TextureDesc::rgba16_float},
        ResampleCase{"bicubic_up", ResampleKernel::bicubic, 13, 9, TextureDesc::rgba32_float},
        ResampleCase{"bicubic_same", ResampleKernel::bicubic, 8, 6, TextureDesc::rgba32_float},
        ResampleCase{"smooth_bicubic_up", ResampleKernel::smooth_bicubic, 13, 9,
                     TextureDesc::rgba32_float},
        ResampleCase{"smooth_bicubic_half_stored", ResampleKernel::smooth_bicubic, 5, 5,
                     TextureDesc::rgba16_float},
        ResampleCase{"box_whole_factors", ResampleKernel::box_average, 4, 3,
                     TextureDesc::rgba32_float},
        ResampleCase{"box_fractional", ResampleKernel::box_average, 3, 4,
                     TextureDesc::rgba32_float},
        ResampleCase{"box_up", ResampleKernel::box_average, 11, 7, TextureDesc::rgba32_float},
        ResampleCase{"box_same", ResampleKernel::box_average, 8, 6, TextureDesc::rgba32_float},
        ResampleCase{"box_half_stored_down", ResampleKernel::box_average, 3, 4,
                     TextureDesc::rgba16_float},
        // Several blocks, the last ones partly past the frame, of fractional footprints.
        ResampleCase{"box_blocks", ResampleKernel::box_average, 37, 41, TextureDesc::rgba32_float,
                     100, 90},
        // Halvings over several blocks, the last ones partly past the frame.
        ResampleCase{"box_halving_blocks", ResampleKernel::box_average, 37, 21,
                     TextureDesc::rgba32_float, 74, 42},
        ResampleCase{"box_halving_half_stored", ResampleKernel::box_average, 37, 21,
                     TextureDesc::rgba16_float, 74, 42},
        // Footprints of more than eight texels across.
        ResampleCase{"box_wide_footprints", ResampleKernel::box_average, 9, 5,
                     TextureDesc::rgba32_float, 100, 90}),
    [](const testing::TestParamInfo<ResampleCase>& info) { return std::string(info.param.name); });

class ResampleKernelModeTest : public test::KernelTest {};

TEST_F(ResampleKernelModeTest, OnlyFourModesExist) {
    // Read before the constructors run, so that the check at the end sees just their effect.
    const std::uint64_t loads = cudacpu::testing::call_count(cudacpu::testing::Call::module_load);
    // The null textures play no part: the mode has to be refused while the kernel is still being
    // constructed. 4 and -1 are the nearest values on either side of the valid ones.
    EXPECT_THROW(ResampleKernel(test::stream(), nullptr, nullptr, 4, false, ""), std::out_of_range);
    EXPECT_THROW(ResampleKernel(test::stream(), nullptr, nullptr, -1, false, ""),
                 std::out_of_range);
    // An unchanged count shows that the mode was checked before any module was loaded; a lookup
    // after the load would throw as well, but fail here.
    EXPECT_EQ(cudacpu::testing::call_count(cudacpu::testing::Call::module_load), loads);
}

}  // namespace
}  // namespace talvoren
