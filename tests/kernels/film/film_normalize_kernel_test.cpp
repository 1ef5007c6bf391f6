/*
 * Checks the kernel that fits colours into the 0..1 cube, either by clipping channels or by
 * dividing the colour by its largest one. A plain model gives the expected image for whole ramps,
 * and a small table pins down hand-worked colours with NaN and infinities. Both go through
 * render(), which uploads, runs the kernel and downloads, on the block and the per-pixel path.
 * Comparisons are exact, with no tolerance.
 */
#include "kernels/film/film_normalize_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

constexpr float nan = NAN;
constexpr float inf = INFINITY;

// Plain reference: channels below 0 (and NaN) become 0; then either each channel is clipped at
// 1, or a colour whose largest channel passes 1 is divided by it (+inf channels becoming 1, the
// finite ones 0).
Rgba reference(const Rgba& p, bool per_channel) {
    Rgba out = p;
    for (int c = 0; c < 3; ++c) {
        // NaN fails the comparison and so becomes 0 along with the negatives, while -0 passes it
        // and keeps its sign.
        out[c] = p[c] >= 0 ? p[c] : 0.0f;
    }
    // Taken after the zeroing, because std::max on a NaN would depend on the order of the
    // channels. It is also fixed before the loop changes out.
    const float largest = std::max({out.r, out.g, out.b});
    for (int c = 0; c < 3; ++c) {
        if (per_channel) {
            out[c] = std::min(out[c], 1.0f);
        } else if (std::isinf(largest)) {
            // Dividing by infinity would turn the infinite channels into NaN, so they are set
            // directly.
            out[c] = std::isinf(out[c]) ? 1.0f : 0.0f;
        } else if (largest > 1) {
            // Dividing in double and rounding once to float gives the same bits as a correctly
            // rounded float division, which the bit-exact comparison relies on.
            out[c] = static_cast<float>(static_cast<double>(out[c]) / largest);
        }
    }
    return out;
}

Image render(const Image& source, bool per_channel) {
    const Texture destination = test::blank(source.width, source.height);
    FilmNormalizeKernel(test::stream(), test::upload(source), destination, per_channel, false, "")
        .process();
    return test::download(destination);
}

struct Mode {
    const char* name;
    bool per_channel;
};

class FilmNormalizeKernelTest : public test::PathTest<Mode> {};

TEST_P(FilmNormalizeKernelTest, MatchesTheReference) {
    const bool per_channel = test_case().per_channel;
    for (const test::Extent extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent, 1);
        Image expected = source;
        std::transform(source.pixels.begin(), source.pixels.end(), expected.pixels.begin(),
                       [&](const Rgba& p) { return reference(p, per_channel); });
        // Launches accumulate, so they are cleared for each extent; otherwise the count of one
        // below would fail from the second extent on.
        cudacpu::testing::clear_launches();
        // One division, correctly rounded on both sides.
        EXPECT_TRUE(test::images_match(expected, render(source, per_channel), test::bit_exact));
        const std::vector<cudacpu::testing::Launch> launches =
            test::launches_of("kernel_talvoren_clut_normalize");
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].argument<bool>(FilmNormalizeKernel::Args::per_channel), per_channel);
        // Grid: the destination, in blocks of 16 x 16.
        EXPECT_EQ(launches[0].grid.x, (extent.width + 15) / 16u);
        EXPECT_EQ(launches[0].grid.y, (extent.height + 15) / 16u);
    }
}

TEST_P(FilmNormalizeKernelTest, LeavesTheCubeAlone) {
    Image source = test::varied(37, 23);
    // The edges of the cube: a negative zero keeps its sign, exactly 1 is not scaled, and alpha
    // stays as it is even far outside 0..1.
    source.at(3, 2) = {-0.0f, 0.0f, 1.0f, -5.0f};
    EXPECT_TRUE(
        test::images_match(source, render(source, test_case().per_channel), test::bit_exact));
}

INSTANTIATE_TEST_SUITE_P(Modes, FilmNormalizeKernelTest,
                         test::on_both_paths(::testing::Values(Mode{"scaled", false},
                                                               Mode{"per_channel", true})),
                         test::path_test_name);

class FilmNormalizeKernelValues : public test::PathTest<> {};

TEST_P(FilmNormalizeKernelValues, FitsEachColourIntoTheCube) {
    // The input with its expected result in each mode. Alpha comes through unchanged in both.
    struct Case {
        Rgba in, scaled, clipped;
    };
    // In the second row the negative red becomes 0 first, then 3 divides the rest: 0.75 / 3 =
    // 0.25. In the fourth the infinite red takes 1, and scaling sends the finite 0.5 and 2 to 0
    // where clipping keeps 0.5 and cuts 2 to 1.
    const Case cases[] = {
        {{2, 1, 0.5f, 0.3f}, {1, 0.5f, 0.25f, 0.3f}, {1, 1, 0.5f, 0.3f}},
        {{-0.5f, 0.75f, 3, 1}, {0, 0.25f, 1, 1}, {0, 0.75f, 1, 1}},
        {{nan, 0.5f, -inf, 1}, {0, 0.5f, 0, 1}, {0, 0.5f, 0, 1}},
        {{inf, 0.5f, 2, 1}, {1, 0, 0, 1}, {1, 0.5f, 1, 1}},
        {{inf, inf, nan, 1}, {1, 1, 0, 1}, {1, 1, 0, 1}},
    };
    Image source(static_cast<int>(std::size(cases)), 1);
    for (int i = 0; i < source.width; ++i) {
        source.at(i, 0) = cases[i].in;
    }
    // Both modes are rendered here from one source, so the suite is parameterised by path alone.
    const Image scaled = render(source, false);
    const Image clipped = render(source, true);
    for (int i = 0; i < source.width; ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(scaled.at(i, 0), cases[i].scaled);
        EXPECT_EQ(clipped.at(i, 0), cases[i].clipped);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FilmNormalizeKernelValues, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
