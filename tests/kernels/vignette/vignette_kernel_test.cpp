/*
 * Checks VignetteKernel in two stages. The argument tests set sliders in a State, render once and
 * read the bound values back from the recorded launch, which fixes how sliders become edges,
 * centre, stops and opacity. The image tests feed those bound values into a host reference made of
 * distance(), weight() and reference(), so they judge the kernel's arithmetic apart from the
 * remapping. The remaining tests check properties that need no full reference, such as an
 * untouched middle, symmetry and steady darkening outwards. Since values are read from the first
 * launch, the log must be empty before the render in question.
 */
#include "kernels/vignette/vignette_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;
using Float2 = std::array<float, 2>;
using Args = VignetteKernel::Args;

// What the host binds, read back from a launch.
struct Bound {
    // A fraction of the frame, (0.5, 0.5) being the middle; distance() multiplies it by the size.
    Float2 centre;
    // Both edges are in half diagonals. This one may be negative: with the default edges of -0.5
    // and 1.5 the centre itself has t = 0.25 and a weight of about 0.156, so it is already
    // slightly darkened.
    float inner_edge;
    float outer_edge;
    float exposure;
    // The exponent of the stretch: at 1 the width counts 2^0.5 less and the height 2^0.5 more, a
    // proportion of 2 to 1.
    float ratio;
    float opacity;
};

// Each value is read by its place in Args and by type, so both must match what the kernel binds.
Bound bound(const cudacpu::testing::Launch& launch) {
    return {launch.argument<Float2>(Args::centre),    launch.argument<float>(Args::inner_edge),
            launch.argument<float>(Args::outer_edge), launch.argument<float>(Args::exposure),
            launch.argument<float>(Args::ratio),      launch.argument<float>(Args::opacity)};
}

// Plain reference: r is the distance from the centre in the frame's pixels, stretched 2^ratio
// wide against high, in half diagonals; w the smoothstep between the edges; the light is scaled
// by 2^(exposure x w), on the gamma-2.4 working values by its 2.4th root, and mixed with the
// source by the opacity. The whole frame is the rectangle.
double distance(const Bound& b, int x, int y, int width, int height) {
    // On an 8 x 6 frame this is 5 pixels. With a centred position and ratio 0, pixel (0, 0) lies
    // 3.5 and 2.5 pixels away, which gives about 0.86.
    const double half_diagonal = 0.5 * std::hypot(width, height);
    const double stretch = std::exp2(0.5 * b.ratio);
    const double dx = (x + 0.5 - b.centre[0] * width) / stretch;
    const double dy = (y + 0.5 - b.centre[1] * height) * stretch;
    return std::hypot(dx, dy) / half_diagonal;
}

double weight(const Bound& b, double r) {
    // The edges must differ, or this divides by zero. With edges of 0.1 and 0.5, r = 0.2 gives t =
    // 0.25 and a weight of 0.156, and r = 0.3 gives 0.5 for both.
    const double t = std::clamp((r - b.inner_edge) / (b.outer_edge - b.inner_edge), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

Image reference(const Image& source, const Bound& b) {
    Image out = source;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const double w = weight(b, distance(b, x, y, source.width, source.height));
            // Mixing the scaled value with the source comes down to one factor, because both are
            // multiples of the same pixel. With an exposure of -2.4, full weight and half opacity,
            // the scale is 0.5 and the factor 1 + 0.5 * (0.5 - 1) = 0.75.
            const double mix = 1 + b.opacity * (std::exp2(b.exposure * w / 2.4) - 1);
            Rgba& p = out.at(x, y);
            // Only the three colours are scaled; alpha keeps the value copied from the source.
            for (int c = 0; c < 3; ++c) {
                p[c] = static_cast<float>(p[c] * mix);
            }
        }
    }
    return out;
}

Image render(const State& state, const Image& source) {
    const Texture destination = test::blank(source.width, source.height);
    VignetteKernel(test::stream(), state, test::upload(source), destination, false, "").process();
    return test::download(destination);
}

// Clears the log first, so entry 0 is the launch of this render even when a test calls it
// repeatedly. The blank picture will do because only the arguments matter, and at(0) throws if
// nothing was launched.
Bound bound_by(const State& state) {
    cudacpu::testing::clear_launches();
    render(state, Image(8, 6));
    return bound(test::launches_of("kernel_vignette").at(0));
}

// ---- the arguments ----

class VignetteArguments : public test::KernelTest {};

TEST_F(VignetteArguments, DefaultsBindTheCentreAWideFeatherAndAQuarterStopDown) {
    const Image source(21, 9);
    render(State{}, source);
    const std::vector<cudacpu::testing::Launch> launches = test::launches_of("kernel_vignette");
    ASSERT_EQ(launches.size(), 1u);
    const cudacpu::testing::Launch& launch = launches[0];
    const Bound b = bound(launch);
    EXPECT_EQ(b.centre, (Float2{0.5f, 0.5f}));
    // The edges are size minus feather and size plus feather, in hundredths. The default look of
    // 50 and 100 gives 0.5 - 1 and 0.5 + 1.
    EXPECT_FLOAT_EQ(b.inner_edge, -0.5f);
    EXPECT_FLOAT_EQ(b.outer_edge, 1.5f);
    EXPECT_EQ(b.exposure, -0.25f);
    EXPECT_EQ(b.ratio, 0.0f);
    EXPECT_EQ(b.opacity, 1.0f);
    // The reserved slots must be bound as 0 and not left out.
    for (const std::size_t reserved :
         {Args::reserved0, Args::reserved1, Args::reserved2, Args::reserved3}) {
        EXPECT_EQ(launch.argument<int>(reserved), 0) << reserved;
    }
    EXPECT_EQ(launch.argument<int>(Args::source_width), 21);
    EXPECT_EQ(launch.argument<Float2>(Args::frame_low), (Float2{0.0f, 0.0f}));
    EXPECT_EQ(launch.argument<Float2>(Args::frame_high), (Float2{1.0f, 1.0f}));
    EXPECT_EQ(test::recorded_launches(), (std::vector<std::string>{"kernel_vignette 2x1"}));
}

TEST_F(VignetteArguments, SlidersBindRemapped) {
    State state;
    states::Vignette& v = state.vignette_options;
    // The position runs from -1 to 1 and is bound as (p + 1) / 2, so 0.2 becomes 0.6 and -0.6
    // becomes 0.2. Size 30 with feather 20 gives edges at 0.1 and 0.5.
    v.position.coord = {0.2f, -0.6f};
    v.gradient.inner.value = 30.0f;
    v.gradient.outer.value = 20.0f;
    v.exposure.value = 1.5f;
    v.ratio.value = -50.0f;
    v.opacity.value = 40.0f;
    const Bound b = bound_by(state);
    EXPECT_FLOAT_EQ(b.centre[0], 0.6f);
    EXPECT_FLOAT_EQ(b.centre[1], 0.2f);
    EXPECT_FLOAT_EQ(b.inner_edge, 0.1f);
    EXPECT_FLOAT_EQ(b.outer_edge, 0.5f);
    EXPECT_EQ(b.exposure, 1.5f);  // as stored, in stops
    EXPECT_FLOAT_EQ(b.ratio, -0.5f);
    EXPECT_FLOAT_EQ(b.opacity, 0.4f);

    // v refers into state, so this changes the state that is bound again on the next line.
    v.ratio.value = 100.0f;
    EXPECT_FLOAT_EQ(bound_by(state).ratio, 1.0f);
}

TEST_F(VignetteArguments, WithoutFeatherTheEdgesFallBackToJustInsideAndOutsideTheSize) {
    State state;
    state.vignette_options.gradient.inner.value = 40.0f;
    state.vignette_options.gradient.outer.value = 0.0f;
    const Bound b = bound_by(state);
    // With feather 0 both edges would fall on 0.4 and weight() would divide by zero. The small
    // offsets keep them 0.0011 apart, and exact comparison requires the kernel to reach the same
    // floats.
    EXPECT_EQ(b.inner_edge, 0.4f - 0.0001f);
    EXPECT_EQ(b.outer_edge, 0.4f + 0.001f);
}

TEST_F(VignetteArguments, MaskViewAndDraggingDrawAHardEdgeThreeStopsDownAtFullOpacity) {
    for (const bool dragging : {false, true}) {
        SCOPED_TRACE(dragging ? "dragging the centre" : "mask view");
        State state;
        states::Vignette& v = state.vignette_options;
        v.gradient.inner.value = 60.0f;
        v.gradient.outer.value = 70.0f;
        v.exposure.value = 1.5f;
        v.opacity.value = 30.0f;
        // Exactly one of the two switches is on in each pass, so either must bring the override
        // about by itself.
        v.mask_view.mode = !dragging;
        v.position.in_progress = dragging;
        const Bound b = bound_by(state);
        // The sliders above are set to other values on purpose: 1.5 stops, 30 percent opacity and
        // a feather of 70 must all give way, and only the size of 60 remains in the edges.
        EXPECT_EQ(b.exposure, -3.0f);
        EXPECT_EQ(b.opacity, 1.0f);
        EXPECT_EQ(b.inner_edge, 0.6f - 0.0001f);
        EXPECT_EQ(b.outer_edge, 0.6f + 0.001f);
    }
}

TEST_F(VignetteArguments, AKernelMaskLeavesTheFrameRectangleWhole) {
    const Texture destination = test::blank(8, 6);
    VignetteKernel kernel(test::stream(), State{}, test::upload(Image(8, 6)), destination, false,
                          "");
    // Set before process(), which makes the launch being examined. The mask must not narrow the
    // frame rectangle, which still runs from 0 to 1.
    kernel.set_mask(test::upload(Image(8, 6, {1.0f, 1.0f, 1.0f, 1.0f})));
    kernel.process();
    const cudacpu::testing::Launch launch = test::launches_of("kernel_vignette").at(0);
    EXPECT_EQ(launch.argument<Float2>(Args::frame_low), (Float2{0.0f, 0.0f}));
    EXPECT_EQ(launch.argument<Float2>(Args::frame_high), (Float2{1.0f, 1.0f}));
}

TEST_F(VignetteArguments, ProcessingWithoutASourceFailsAndLaunchesNothing) {
    // Building the kernel with a null source must succeed, as this line is outside the
    // EXPECT_THROW; the failure belongs to process() and has to come before a launch.
    VignetteKernel kernel(test::stream(), State{}, nullptr, test::blank(4, 4), false, "");
    EXPECT_THROW(kernel.process(), std::runtime_error);
    EXPECT_TRUE(test::recorded_launches().empty());
}

// ---- the image ----

struct Look {
    // Becomes part of the test's name in the suite below, where GoogleTest accepts only letters,
    // digits and underscores. The looks built inside tests use it only in messages, or leave it
    // empty.
    const char* name;
    float size;  // the sliders, 0..100 (exposure in stops)
    float feather;
    float exposure;
    float ratio;
    float opacity;
    float x;  // the centre, -1..1
    float y;
};

// Sets the seven sliders and leaves the rest of the state at its defaults.
State looking(const Look& look) {
    State state;
    states::Vignette& v = state.vignette_options;
    v.gradient.inner.value = look.size;
    v.gradient.outer.value = look.feather;
    v.exposure.value = look.exposure;
    v.ratio.value = look.ratio;
    v.opacity.value = look.opacity;
    v.position.coord = {look.x, look.y};
    return state;
}

// Takes the look as its parameter instead of a path, since each test body renders on both paths
// itself.
class VignetteImage : public test::KernelTest, public testing::WithParamInterface<Look> {};

// Both paths against the reference and bit for bit against each other, on extents that are no
// multiple of the blocks, with rows of NaN and infinities, which stay NaN and keep their sign.
TEST_P(VignetteImage, MatchesTheReference) {
    const State state = looking(GetParam());
    for (const test::Extent extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent, 1);
        cudacpu::testing::clear_launches();
        const test::PathImages results =
            test::render_both_paths([&] { return render(state, source); });
        const std::vector<cudacpu::testing::Launch> launches = test::launches_of("kernel_vignette");
        // One launch for each path; the cleared log keeps those of the previous extent out of the
        // count.
        ASSERT_EQ(launches.size(), 2u);
        // Some twenty float operations of an ulp or so; the feathers here are wide enough (0.2
        // half diagonals at least) that the float distance moves the weight by no more than 1e-6.
        const test::Tolerance tolerance{.absolute = 1e-6, .relative = 1e-5};
        // The reference uses the bound floats, so an error in remapping the sliders would not show
        // here; the argument tests cover that.
        const Image expected = reference(source, bound(launches[0]));
        EXPECT_TRUE(test::images_match(expected, results.block, tolerance));
        EXPECT_TRUE(test::images_match(expected, results.per_pixel, tolerance));
        EXPECT_TRUE(test::images_match(results.block, results.per_pixel, test::bit_exact));
    }
}

// The looks cover darkening and brightening, an offset centre and stretches both ways. A ratio of
// -100 binds -1, which makes horizontal distance count more and the shape tall.
INSTANTIATE_TEST_SUITE_P(
    Looks, VignetteImage,
    testing::Values(Look{"defaults", 50, 100, -0.25f, 0, 100, 0, 0},
                    Look{"dark_narrow_offset", 30, 20, -2, 0, 100, 0.4f, -0.3f},
                    Look{"bright_wide", 60, 40, 2, 70, 100, 0, 0},
                    Look{"tall_half_opacity", 40, 30, -1.5f, -100, 50, -0.2f, 0.5f}),
    [](const testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

class VignettePaths : public test::PathTest<> {};

TEST_P(VignettePaths, NoExposureOrNoOpacityGivesTheSourceExactly) {
    Image source = test::ramp(37, 23);
    test::put_non_finite_rows(source, 4);
    // Multiplying by 1 keeps the sign of -0.0, whereas adding +0.0 to it gives +0.0, so an exact
    // result must preserve these zeros. Written after the non-finite rows so that they can't
    // overwrite it.
    source.at(3, 0) = {-0.0f, 0.0f, -0.0f, 1.0f};
    for (const Look& look : {Look{"no exposure", 10, 30, 0, 40, 100, 0.3f, 0},
                             Look{"no opacity", 10, 30, -2, 40, 0, 0.3f, 0}}) {
        EXPECT_TRUE(test::images_match(source, render(looking(look), source), test::bit_exact))
            << look.name;
    }
}

TEST_P(VignettePaths, InsideTheInnerEdgeThePixelsAreTheSourcesAndBeyondTheOuterFullyExposed) {
    const Image source = test::varied(40, 30);
    // The edges lie at 0.4 and 0.8 half diagonals, that is 10 and 20 pixels on a 40 x 30 frame,
    // and the centre at column 0.55 * 40 = 22.
    const State state = looking({"", 60, 20, -2, 0, 100, 0.1f, 0});
    const Image out = render(state, source);
    const Bound b = bound(test::launches_of("kernel_vignette").at(0));
    int inside = 0;
    int beyond = 0;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const double r = distance(b, x, y, source.width, source.height);
            const Rgba& in = source.at(x, y);
            const Rgba& got = out.at(x, y);
            // Pixels within 1e-4 of an edge are left out of both checks, because there the
            // kernel's float distance may fall on the other side from this double one.
            if (r < b.inner_edge - 1e-4) {
                ++inside;
                EXPECT_EQ(got, in) << x << "," << y;
            } else if (r > b.outer_edge + 1e-4) {
                ++beyond;
                // Two stops of light: the working values by 2^(-2 / 2.4).
                EXPECT_NEAR(got.g, in.g * std::exp2(-2.0 / 2.4), 1e-6) << x << "," << y;
                EXPECT_EQ(got.a, in.a);
            }
        }
    }
    // Guards against a test that passes because hardly any pixel reached either branch.
    EXPECT_GT(inside, 100);
    EXPECT_GT(beyond, 20);
}

TEST_P(VignettePaths, NegativeExposureDarkensOutwardsSymmetricallyAboutACentredPosition) {
    const int width = 48;
    const int height = 27;
    const Image grey(width, height, {0.5f, 0.5f, 0.5f, 1.0f});
    const Image out = render(looking({"", 40, 60, -1.5f, 0, 100, 0, 0}), grey);
    const Bound b = bound(test::launches_of("kernel_vignette").at(0));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba& p = out.at(x, y);
            // The sides are 48 and 27, one even and one odd, so the mirror is tried with the
            // centre between two columns and in the middle of row 13. Mirrored pixels are equally
            // far from the centre and must match exactly.
            EXPECT_EQ(p, out.at(width - 1 - x, y)) << x << "," << y;
            EXPECT_EQ(p, out.at(x, height - 1 - y)) << x << "," << y;
            EXPECT_LE(p.r, 0.5f);
        }
    }
    // Along the row through the centre and along the diagonal, outwards never brighter; the
    // corner is darkest.
    for (int x = width / 2 + 1; x < width; ++x) {
        // Row 13 passes through the centre. Columns 23 and 24 share the smallest distance, so the
        // comparison starts with 25 against 24.
        EXPECT_LE(out.at(x, height / 2).r, out.at(x - 1, height / 2).r) << x;
    }
    std::vector<std::pair<double, float>> by_distance;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            by_distance.emplace_back(distance(b, x, y, width, height), out.at(x, y).r);
        }
    }
    // Pairs sort by distance first, so each pixel is then compared with the one just nearer to the
    // centre, in whatever direction it lies.
    std::sort(by_distance.begin(), by_distance.end());
    for (std::size_t i = 1; i < by_distance.size(); ++i) {
        // Float and double distances may order two nearly equal ones differently.
        EXPECT_LE(by_distance[i].second, by_distance[i - 1].second + 1e-6f) << i;
    }
    // The corner is about 0.98 half diagonals out and the end of the middle row about 0.85. Both
    // are short of the outer edge at 1.0, so their weights still differ and the comparison can be
    // strict.
    EXPECT_LT(out.at(0, 0).r, out.at(0, height / 2).r);
}

INSTANTIATE_TEST_SUITE_P(Paths, VignettePaths, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
