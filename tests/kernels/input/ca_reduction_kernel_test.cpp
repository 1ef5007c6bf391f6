#include "kernels/input/ca_reduction_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

// ---- plain references of the two device kernels ----

// NaN saturates to 0; min and max let a NaN lose (fmin, fmax), as on the device.
double saturate(double v) {
    return v >= 1 ? 1 : (v > 0 ? v : 0);
}

double luminance(const Rgba& c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

// Purple (red and blue above green) or green (green above both).
double fringe_hue(const Rgba& c) {
    const double purple = std::fmin(c.r, c.b) - c.g;
    const double green = c.g - std::fmax(c.r, c.b);
    return std::fmax(std::fmax(purple, green), 0.0);
}

// The fringe mask: the fringe hue of the pixel, or half that of its blurred surroundings, on an
// edge widened by the spread, times 4 x amount.
Rgba overlay_reference(const Rgba& image, const Rgba& edges, const Rgba& blurred, double amount,
                       double spread) {
    const double strongest = std::fmax(std::fmax(edges.r, edges.g), edges.b);
    const double edge = saturate(strongest * (1 + spread));
    const double hue = std::fmax(fringe_hue(image), 0.5 * fringe_hue(blurred));
    const auto m = static_cast<float>(saturate(4 * std::fmax(amount, 0.0) * edge * hue));
    return {m, m, m, 1.0f};
}

// Where the mask is above 0, each channel keeps the luminance and moves its chroma, by the
// mask (at most 1), towards half of the smaller of its own and the averaged chroma.
Rgba reduction_reference(const Rgba& c, double m, const Rgba& averaged) {
    if (!(m > 0)) {
        return c;
    }
    const double weight = std::min(m, 1.0);
    const double y = luminance(c);
    const double ay = luminance(averaged);
    Rgba out = c;
    for (int i = 0; i < 3; ++i) {
        const double own = c[i] - y;
        const double average = averaged[i] - ay;
        const double replacement = std::fabs(average) < std::fabs(own) ? average : own;
        out[i] = static_cast<float>(y + own + (replacement * 0.5 - own) * weight);
    }
    return out;
}

// A texel of a mirrored texture.
const Rgba& mirrored(const Image& image, long long x, long long y) {
    const auto mirror = [](long long i, int n) {
        const long long period = 2LL * n;
        long long m = i % period;
        m = m < 0 ? m + period : m;
        return static_cast<int>(m < n ? m : period - 1 - m);
    };
    return image.at(mirror(x, image.width), mirror(y, image.height));
}

// The bilinear sample of a smaller texture at the centre of pixel (x, y) of a width x height
// frame, as the texture unit filters (texel centres at +0.5, mirrored edges).
Rgba filtered(const Image& image, int x, int y, int width, int height) {
    const double sx = (x + 0.5) / width * image.width - 0.5;
    const double sy = (y + 0.5) / height * image.height - 0.5;
    const auto i = static_cast<long long>(std::floor(sx));
    const auto j = static_cast<long long>(std::floor(sy));
    const double fx = sx - static_cast<double>(i);
    const double fy = sy - static_cast<double>(j);
    Rgba out;
    for (int c = 0; c < 4; ++c) {
        const double top = mirrored(image, i, j)[c] * (1 - fx) + mirrored(image, i + 1, j)[c] * fx;
        const double bottom =
            mirrored(image, i, j + 1)[c] * (1 - fx) + mirrored(image, i + 1, j + 1)[c] * fx;
        out[c] = static_cast<float>(top * (1 - fy) + bottom * fy);
    }
    return out;
}

// The largest change between neighbouring texels of the colour channels.
double largest_step(const Image& image) {
    double step = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const double v = image.at(x, y)[c];
                step = std::max(step, std::fabs(mirrored(image, x + 1, y)[c] - v));
                step = std::max(step, std::fabs(mirrored(image, x, y + 1)[c] - v));
            }
        }
    }
    return step;
}

// ---- the device kernels on their own, bound as their arguments say ----

Image run_overlay(const Image& image, const Image& edges, const Image& blurred, float amount,
                  float spread) {
    using Args = CAReductionKernel::OverlayArgs;
    const Texture mask = test::upload(edges);
    const Texture blurred_texture = test::upload(blurred);
    Kernel overlay(test::stream(), "kernel_ca_reduction_overlay", test::upload(image), mask, false,
                   "");
    overlay.setup_callback = [&](CommandEncoder& encoder) {
        encoder.set(mask, Args::edges);
        encoder.set(blurred_texture, Args::blurred);
        encoder.set(amount, Args::amount);
        encoder.set(spread, Args::spread);
        return encoder_size_from_texture(mask);
    };
    overlay.process();
    return test::download(mask);
}

Image run_reduction(const Image& source, const Image& mask, const Image& averaged) {
    using Args = CAReductionKernel::ReductionArgs;
    const Texture destination = test::blank(source.width, source.height);
    const Texture mask_texture = test::upload(mask);
    const Texture averaged_texture = test::upload(averaged);
    Kernel reduction(test::stream(), "kernel_ca_reduction", test::upload(source), destination,
                     false, "");
    reduction.setup_callback = [&](CommandEncoder& encoder) {
        encoder.set(mask_texture, Args::mask);
        encoder.set(averaged_texture, Args::averaged);
        return encoder_size_from_texture(destination);
    };
    reduction.process();
    return test::download(destination);
}

class DefringeKernels : public test::KernelTest {};

// Both paths against the reference and bit for bit against each other, with rows of NaN and
// infinities in each input: none of them reaches the mask.
TEST_F(DefringeKernels, TheMaskMatchesTheReference) {
    struct Setting {
        float amount, spread;
    };
    for (const Setting s :
         {Setting{0.5f, 0.75f}, Setting{1.0f, 0.0f}, Setting{0.2f, 1.5f}, Setting{-0.5f, 0.75f}}) {
        for (const test::Extent extent : test::odd_extents) {
            SCOPED_TRACE(std::to_string(extent.width) + "x" + std::to_string(extent.height) +
                         " amount " + std::to_string(s.amount));
            Image image = test::ramp(extent.width, extent.height);
            Image edges = test::random_image(extent.width, extent.height, -0.2f, 1.2f, 7);
            Image blurred = test::random_image(extent.width, extent.height, 0.0f, 1.0f, 11);
            if (extent.height >= 12) {
                test::put_non_finite_rows(image, 1);
                test::put_non_finite_rows(edges, 5);
                test::put_non_finite_rows(blurred, 9);
            }
            const test::PathImages results = test::render_both_paths(
                [&] { return run_overlay(image, edges, blurred, s.amount, s.spread); });
            Image expected(extent.width, extent.height);
            for (int y = 0; y < extent.height; ++y) {
                for (int x = 0; x < extent.width; ++x) {
                    expected.at(x, y) = overlay_reference(image.at(x, y), edges.at(x, y),
                                                          blurred.at(x, y), s.amount, s.spread);
                }
            }
            // Differences of values up to 2, times at most 4 x 2.5: a few ulps of 20.
            const test::Tolerance tolerance{.absolute = 8 * 20 * 0x1p-24};
            EXPECT_TRUE(test::images_match(expected, results.block, tolerance));
            EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance));
            EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
        }
    }
}

// Mask and averaged image at the source's size: texels read as they are. Rows of NaN and
// infinities: a masked infinite pixel has no chroma left (NaN), an unmasked one and a NaN in
// the mask or the averaged image change nothing.
TEST_F(DefringeKernels, TheReductionMatchesTheReference) {
    for (const test::Extent extent : test::odd_extents) {
        SCOPED_TRACE(std::to_string(extent.width) + "x" + std::to_string(extent.height));
        Image source = test::ramp(extent.width, extent.height);
        Image mask = test::random_image(extent.width, extent.height, -0.5f, 1.5f, 3);
        Image averaged = test::random_image(extent.width, extent.height, -0.5f, 1.5f, 5);
        if (extent.height >= 12) {
            test::put_non_finite_rows(source, 1);
            test::put_non_finite_rows(mask, 5);
            test::put_non_finite_rows(averaged, 9);
        }
        const test::PathImages results =
            test::render_both_paths([&] { return run_reduction(source, mask, averaged); });
        Image expected(extent.width, extent.height);
        for (int y = 0; y < extent.height; ++y) {
            for (int x = 0; x < extent.width; ++x) {
                expected.at(x, y) =
                    reduction_reference(source.at(x, y), mask.at(x, y).r, averaged.at(x, y));
            }
        }
        // A handful of float operations on values up to 2 (chroma up to 4).
        const test::Tolerance tolerance{.absolute = 16 * 4 * 0x1p-24};
        EXPECT_TRUE(test::images_match(expected, results.block, tolerance));
        EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance));
        EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
    }
}

// Mask and averaged image at a working size below the source's: both filtered at each full-size
// pixel's centre. The source is strongly purple and the averaged image nearly grey, so the
// averaged chroma is always the smaller and the output follows both reads smoothly.
TEST_F(DefringeKernels, AReducedMaskAndAverageAreFilteredAtFullSize) {
    const int width = 37;
    const int height = 23;
    const test::Image waves = test::varied(width, height);
    Image source(width, height);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        const Rgba& w = waves.pixels[i];
        source.pixels[i] = {0.6f + 0.3f * w.r, 0.1f + 0.2f * w.g, 0.7f + 0.25f * w.b, w.a};
    }
    const int working_width = 19;
    const int working_height = 12;
    Image mask(working_width, working_height);
    Image averaged = test::varied(working_width, working_height);
    for (int y = 0; y < working_height; ++y) {
        for (int x = 0; x < working_width; ++x) {
            const float m = -0.25f + 1.5f * static_cast<float>(x + y) /
                                         static_cast<float>(working_width + working_height - 2);
            mask.at(x, y) = {m, m, m, 1.0f};
            Rgba& a = averaged.at(x, y);
            for (int c = 0; c < 3; ++c) {
                a[c] = 0.5f + 0.06f * (a[c] - 0.5f);
            }
        }
    }
    const test::PathImages results =
        test::render_both_paths([&] { return run_reduction(source, mask, averaged); });
    Image expected(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            expected.at(x, y) =
                reduction_reference(source.at(x, y), filtered(mask, x, y, width, height).r,
                                    filtered(averaged, x, y, width, height));
        }
    }
    // The filter weighs neighbours in steps of 1/256: each read is off by up to 1/256 of its
    // largest step; the output moves by at most 1 per unit of the mask and of an averaged
    // channel. Then float rounding as above.
    const double tolerance = (largest_step(mask) + largest_step(averaged)) / 256 + 16 * 4 * 0x1p-24;
    EXPECT_TRUE(test::images_match(expected, results.block, {.absolute = tolerance}));
    EXPECT_TRUE(test::images_match(expected, results.per_pixel, {.absolute = tolerance}));
    EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
}

// ---- the whole defringe ----

float saturation(const Rgba& c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
}

// Black on the left, white on the right, and a purple band two pixels wide along the edge.
Image fringed_edge() {
    Image image(48, 32, {0.02f, 0.02f, 0.02f, 1.0f});
    for (int y = 0; y < 32; ++y) {
        for (int x = 24; x < 48; ++x) {
            image.at(x, y) = {0.95f, 0.95f, 0.95f, 1.0f};
        }
        image.at(22, y) = {0.55f, 0.15f, 0.75f, 1.0f};
        image.at(23, y) = {0.65f, 0.25f, 0.85f, 1.0f};
    }
    return image;
}

Image defringe(const State& state, const Image& image) {
    const Texture destination = test::blank(image.width, image.height);
    CAReductionKernel(test::stream(), state, test::upload(image), destination, true, "").process();
    return test::download(destination);
}

class Defringe : public test::PathTest<> {};

TEST_P(Defringe, ReducesAPurpleFringeOnAnEdge) {
    const Image image = fringed_edge();
    const Image out = defringe(State{}, image);
    for (const int x : {22, 23}) {
        SCOPED_TRACE(x);
        EXPECT_LT(saturation(out.at(x, 16)), 0.5f * saturation(image.at(x, 16)));
    }
    // Far from the edge nothing changes.
    EXPECT_EQ(out.at(4, 16), image.at(4, 16));
    EXPECT_EQ(out.at(44, 16), image.at(44, 16));
}

// The sub-steps of the two paths do the same arithmetic.
TEST_F(DefringeKernels, BothPathsDefringeAlike) {
    const test::PathImages results =
        test::render_both_paths([] { return defringe(State{}, fringed_edge()); });
    EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
}

TEST_P(Defringe, LeavesAFlatFieldUnchanged) {
    const Image image(40, 24, {0.6f, 0.2f, 0.8f, 1.0f});
    EXPECT_TRUE(test::images_match(image, defringe(State{}, image), test::bit_exact));
}

TEST_P(Defringe, ProcessesAgainWithNewTextures) {
    const Image image = fringed_edge();
    CAReductionKernel kernel(test::stream(), State{}, nullptr, nullptr, true, "");
    const Texture first = test::blank(48, 32);
    kernel.process(test::upload(image), first);
    EXPECT_EQ(kernel.get_destination(), first);
    const Texture second = test::blank(48, 32);
    kernel.process(test::upload(image), second);
    EXPECT_TRUE(test::images_match(test::download(first), test::download(second), test::bit_exact));
}

// The overlay reads the edges from the mask texture it writes; the reduction reads that mask.
// Amount and details are the sliders remapped: 50 of 0..100 onto 0..1 and 0..6.
TEST_P(Defringe, BindsTheMaskAmountAndSpread) {
    defringe(State{}, fringed_edge());
    const std::vector<cudacpu::testing::Launch> overlay =
        test::launches_of("kernel_ca_reduction_overlay");
    ASSERT_EQ(overlay.size(), 1u);
    using Overlay = CAReductionKernel::OverlayArgs;
    EXPECT_EQ(overlay[0].arguments.at(Overlay::edges), overlay[0].arguments.at(Overlay::mask));
    EXPECT_FLOAT_EQ(overlay[0].argument<float>(Overlay::amount), 0.5f);
    EXPECT_FLOAT_EQ(overlay[0].argument<float>(Overlay::spread), 0.75f);
    const std::vector<cudacpu::testing::Launch> reduction =
        test::launches_of("kernel_ca_reduction");
    ASSERT_EQ(reduction.size(), 1u);
    EXPECT_EQ(reduction[0].arguments.at(CAReductionKernel::ReductionArgs::mask),
              overlay[0].arguments.at(Overlay::mask));
}

TEST_P(Defringe, NoDetailStillDefringesWithoutBlur) {
    State state;
    state.input.ca_reduction.details.value = 0.0f;
    const Image image = fringed_edge();
    EXPECT_LT(saturation(defringe(state, image).at(23, 16)), saturation(image.at(23, 16)));
    EXPECT_EQ(test::launches_of("kernel_ca_reduction_overlay")
                  .at(0)
                  .argument<float>(CAReductionKernel::OverlayArgs::spread),
              0.0f);
}

INSTANTIATE_TEST_SUITE_P(Paths, Defringe, test::both_paths, test::path_test_name);

struct WorkingSize {
    int width, height;
    float basic_size;
    unsigned working_width, working_height;
};

class DefringeWorkingSize : public test::PathTest<WorkingSize> {};

// The reduction to the working size is the first launch; the defringed image the last.
TEST_P(DefringeWorkingSize, ReducesToTheBasicHeight) {
    const WorkingSize& size = test_case();
    State state;
    state.input.ca_reduction.basic_size = size.basic_size;
    const Texture source = test::upload(Image(size.width, size.height, {0.5f, 0.5f, 0.5f, 1.0f}));
    const Texture destination = test::blank(size.width, size.height);
    CAReductionKernel(test::stream(), state, source, destination, true, "").process();
    const std::vector<cudacpu::testing::Launch> launches = cudacpu::testing::launches();
    ASSERT_GE(launches.size(), 2u);
    const auto covers = [](const cudacpu::testing::Launch& launch, unsigned w, unsigned h) {
        const unsigned bx = launch.block.x;
        const unsigned by = launch.block.y;
        return launch.grid.x == (w + bx - 1) / bx && launch.grid.y == (h + by - 1) / by;
    };
    EXPECT_EQ(launches.front().kernel, "kernel_bilinear");
    EXPECT_TRUE(covers(launches.front(), size.working_width, size.working_height));
    EXPECT_EQ(launches.back().kernel, "kernel_ca_reduction");
    EXPECT_TRUE(covers(launches.back(), static_cast<unsigned>(size.width),
                       static_cast<unsigned>(size.height)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DefringeWorkingSize,
                         test::on_both_paths(testing::Values(WorkingSize{96, 54, 720.0f, 96, 54},
                                                             WorkingSize{384, 216, 72.0f, 128, 72},
                                                             WorkingSize{200, 100, 100.0f, 200,
                                                                         100},
                                                             WorkingSize{64, 64, 48.0f, 48, 48})),
                         test::path_test_name);

}  // namespace
}  // namespace talvoren
