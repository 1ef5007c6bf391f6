/*
 * Compares the saturation kernel with a plain double-precision model run on the CPU. The
 * parameterised fixtures take both execution paths: the percentage goes into a State, the kernel
 * processes an uploaded image, and the downloaded result is held against the model. Two further
 * tests pin what a tolerance would hide: default settings return the source bit for bit, and the
 * recorded launch carries the remapped saturation.
 */
#include "kernels/film/film_saturation_kernel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cudacpu/testing.h"
#include "states/state.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

// Each colour channel c becomes Y + (c - Y) saturation about the Rec. 709 luminance Y; a pixel
// whose luminance is not finite stays.
Image reference(const Image& source, double saturation) {
    // Starting from a copy leaves alpha and the skipped pixels as they were.
    Image out = source;
    for (Rgba& p : out.pixels) {
        const double y = 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
        if (!std::isfinite(y)) {
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            // p is overwritten channel by channel, so y has to be taken before the loop. For (1,
            // 0, 0) at 0.4, y is 0.2126: red becomes 0.2126 + 0.7874 x 0.4 = 0.5276, green and
            // blue 0.2126 x 0.6 = 0.1276.
            p[c] = static_cast<float>(y + (p[c] - y) * saturation);
        }
    }
    return out;
}

struct SaturationCase {
    const char* name;
    float value;  // percent, 0..100 onto 0..1
};

class FilmSaturationKernelTest : public test::PathTest<SaturationCase> {};

TEST_P(FilmSaturationKernelTest, MatchesTheMixAboutLuminance) {
    State state;
    state.print_options.saturation.value = test_case().value;
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent);
        const Texture destination = test::blank(extent.width, extent.height);
        FilmSaturationKernel(test::stream(), state, test::upload(source), destination, false, "")
            .process();
        const Image out = test::download(destination);
        EXPECT_TRUE(test::images_match(reference(source, test_case().value / 100.0), out,
                                       {.absolute = 1e-6, .relative = 1e-5}));
        // At 0 the colour terms vanish and the three channels must be exactly equal, which the
        // tolerance above does not demand. Pixels with a non-finite red are left out: a skipped
        // pixel keeps its own channels, and a NaN never equals itself.
        if (test_case().value == 0.0f) {
            for (const Rgba& p : out.pixels) {
                if (std::isfinite(p.r)) {
                    EXPECT_EQ(p.r, p.g);
                    EXPECT_EQ(p.g, p.b);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FilmSaturationKernelTest,
                         test::on_both_paths(::testing::Values(SaturationCase{"grey", 0.0f},
                                                               SaturationCase{"muted", 40.0f},
                                                               SaturationCase{"most", 90.0f})),
                         test::path_test_name);

class FilmSaturationNeutralTest : public test::PathTest<> {};

TEST_P(FilmSaturationNeutralTest, FullSaturationCopiesTheSource) {
    const State state;  // saturation 100
    const Image source = test::light_ramp({37, 23});
    const Texture destination = test::blank(37, 23);
    FilmSaturationKernel(test::stream(), state, test::upload(source), destination, false, "")
        .process();
    // Y + (c - Y) need not round back to c, so the exact match asks for more than the formula at a
    // factor of 1.
    EXPECT_TRUE(test::images_match(source, test::download(destination), test::bit_exact));
}

INSTANTIATE_TEST_SUITE_P(Paths, FilmSaturationNeutralTest, test::both_paths, test::path_test_name);

class FilmSaturationBindingTest : public test::KernelTest {};

TEST_F(FilmSaturationBindingTest, BindsZeroAndTheRemappedSaturation) {
    using Args = FilmSaturationKernel::Args;
    State state;
    state.print_options.saturation.value = 40.0f;
    const Texture frame = test::blank(3, 2);
    FilmSaturationKernel(test::stream(), state, frame, frame, false, "").process();
    const auto launches = test::launches_of("kernel_film_saturation");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].argument<float>(Args::reserved), 0.0f);
    EXPECT_FLOAT_EQ(launches[0].argument<float>(Args::saturation), 0.4f);
}

}  // namespace
}  // namespace talvoren
