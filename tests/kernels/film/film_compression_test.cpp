#include "kernels/film/film_compression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/kernels/film/shoulder_reference.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

// Plain reference: the shoulder (its knee at white x (1 - range)) per channel and by luma (Rec. 709
// weights, the channels scaled by the luma's ratio), mixed by colour density, then with the source
// by impact. A pixel without a finite luma takes the per-channel shoulder alone.
struct Bound {
    double impact, range, white, density;
};

Rgba reference(const Rgba& p, const Bound& s) {
    if (s.impact == 0) {
        return p;
    }
    const double knee = s.white * (1 - s.range);
    Rgba out = p;
    const double luma = 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
    for (int c = 0; c < 3; ++c) {
        const double alone = test::highlight_shoulder(p[c], knee, s.white);
        if (!std::isfinite(luma)) {
            out[c] = static_cast<float>(alone);
            continue;
        }
        const double by_luma =
            luma > knee ? p[c] * test::highlight_shoulder(luma, knee, s.white) / luma : p[c];
        const double target = alone + (by_luma - alone) * s.density;
        out[c] = static_cast<float>(p[c] + (target - p[c]) * s.impact);
    }
    return out;
}

Image reference(const Image& source, const Bound& s) {
    Image out = source;
    std::transform(source.pixels.begin(), source.pixels.end(), out.pixels.begin(),
                   [&](const Rgba& p) { return reference(p, s); });
    return out;
}

// Slider values as the State holds them.
struct Settings {
    const char* name;
    float impact = 60.0f;         // 0..100
    float white_point = 100.0f;   // 50..120
    float range = 30.0f;          // 0..100
    float color_density = 50.0f;  // 0..100
};

void PrintTo(const Settings& s, std::ostream* out) {
    *out << s.name;
}

State state_of(const Settings& s) {
    State state;
    state.film_compression.impact.value = s.impact;
    state.film_compression.white_point.value = s.white_point;
    state.film_compression.range.value = s.range;
    state.film_compression.color_density.value = s.color_density;
    return state;
}

Bound bound(const cudacpu::testing::Launch& launch) {
    using Args = FilmCompression::Args;
    return {launch.argument<float>(Args::impact), launch.argument<float>(Args::range),
            launch.argument<float>(Args::white_point), launch.argument<float>(Args::color_density)};
}

Image render(const State& state, const Image& source) {
    const Texture destination = test::blank(source.width, source.height);
    FilmCompression(test::stream(), state, test::upload(source), destination, false, "").process();
    return test::download(destination);
}

double luma(const Rgba& p) {
    return 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
}

const auto settings = ::testing::Values(
    Settings{"defaults"}, Settings{"per_channel_full", 100.0f, 100.0f, 30.0f, 0.0f},
    Settings{"by_luma_full", 100.0f, 100.0f, 30.0f, 100.0f},
    Settings{"widest_range_high_white", 80.0f, 120.0f, 100.0f, 30.0f},
    Settings{"no_range_cuts_at_white", 100.0f, 50.0f, 0.0f, 50.0f});

class FilmCompressionTest : public test::PathTest<Settings> {};

// On extents that are no multiple of the blocks, over -1..2 with rows of NaN and infinities.
TEST_P(FilmCompressionTest, MatchesTheReference) {
    const State state = state_of(test_case());
    for (const test::Extent extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent, 1);
        cudacpu::testing::clear_launches();
        const Image result = render(state, source);
        const std::vector<cudacpu::testing::Launch> launches =
            test::launches_of("kernel_talvoren_film_compression");
        ASSERT_EQ(launches.size(), 1u);
        // Values up to 2 through an exponential, a division and three mixes of a few ulps each.
        EXPECT_TRUE(test::images_match(reference(source, bound(launches[0])), result,
                                       {.absolute = 32 * 2 * 0x1p-24}));
    }
}

// Rays of one colour each (a row per colour) from black to three times it, finely stepped
// across the knee.
Image rays() {
    const Rgba colours[] = {{1, 1, 1, 1},           {1, 0.1f, 0.05f, 1}, {0.9f, 0.6f, 0.1f, 0.5f},
                            {0.1f, 0.3f, 1, 1},     {1, 0, 0, 1},        {0, 0, 1, 1},
                            {0.7f, -0.05f, 0.4f, 1}};
    constexpr int steps = 301;
    Image image(steps, static_cast<int>(std::size(colours)));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < steps; ++x) {
            const float t = 3.0f * static_cast<float>(x) / (steps - 1);
            const Rgba& c = colours[y];
            image.at(x, y) = {c.r * t, c.g * t, c.b * t, c.a};
        }
    }
    return image;
}

TEST_P(FilmCompressionTest, IsAShoulder) {
    const Image source = rays();
    const Image result = render(state_of(test_case()), source);
    const Bound s = bound(test::launches_of("kernel_talvoren_film_compression").at(0));
    const double knee = s.white * (1 - s.range);
    // Float rounding of the values, up to 3.
    constexpr double ulps = 8 * 3 * 0x1p-24;
    for (int y = 0; y < source.height; ++y) {
        SCOPED_TRACE("ray " + std::to_string(y));
        for (int x = 0; x < source.width; ++x) {
            const Rgba& in = source.at(x, y);
            const Rgba& out = result.at(x, y);
            if (std::max({in.r, in.g, in.b}) <= knee) {
                ASSERT_EQ(out, in) << "below the knee, at " << x;
            }
            ASSERT_LE(luma(out), luma(in) + ulps) << "brightened at " << x;
            for (int c = 0; c < 3; ++c) {
                if (in[c] >= 0) {
                    ASSERT_LE(out[c], in[c] + ulps) << "channel " << c << " at " << x;
                }
            }
            ASSERT_EQ(out.a, in.a);
            if (x == 0) {
                continue;
            }
            const Rgba& before_in = source.at(x - 1, y);
            const Rgba& before = result.at(x - 1, y);
            // A colour with a negative channel loses luma as that channel grows more negative
            // past the others' shoulder; monotonic only where every channel is light.
            if (std::min({in.r, in.g, in.b}) >= 0) {
                ASSERT_GE(luma(out), luma(before) - ulps) << "not monotonic at " << x;
            }
            // The shoulder's slope is at most 1: no step of the output outgrows the input's.
            for (int c = 0; c < 3; ++c) {
                ASSERT_LE(std::fabs(out[c] - before[c]), std::fabs(in[c] - before_in[c]) + ulps)
                    << "jump in channel " << c << " at " << x;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, FilmCompressionTest, test::on_both_paths(settings),
                         test::path_test_name);

class FilmCompressionPaths : public test::PathTest<> {};

TEST_P(FilmCompressionPaths, NoImpactCopiesTheSourceBitForBit) {
    Image source = test::light_ramp({37, 23}, 1);
    Settings none{"none", 0.0f, 50.0f, 100.0f, 0.0f};
    EXPECT_TRUE(test::images_match(source, render(state_of(none), source), test::bit_exact));
}

TEST_P(FilmCompressionPaths, NonFiniteChannelsBecomeWhatTheShoulderSays) {
    Image source(3, 1, {0.5f, 0.5f, 0.5f, 1});
    source.at(0, 0).r = std::nanf("");
    source.at(1, 0).g = INFINITY;
    source.at(2, 0).b = -INFINITY;
    const Image result = render(State{}, source);
    // Defaults: white point 1; the other channels, at 0.5, sit below the knee at 0.73.
    EXPECT_TRUE(std::isnan(result.at(0, 0).r));
    EXPECT_EQ(result.at(1, 0), (Rgba{0.5f, 1.0f, 0.5f, 1}));
    EXPECT_EQ(result.at(2, 0), (Rgba{0.5f, 0.5f, -INFINITY, 1}));
    EXPECT_EQ(result.at(0, 0).g, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Paths, FilmCompressionPaths, test::both_paths, test::path_test_name);

class FilmCompressionBits : public test::KernelTest {};

// The block path computes the per-pixel arithmetic several pixels at once: the same bits, with
// NaN, infinite and far out-of-range channels, on extents whose last blocks end short of eight
// and of four columns.
TEST_F(FilmCompressionBits, TheBlockPathGivesThePerPixelBits) {
    const State state = state_of(Settings{"mixed", 80.0f, 120.0f, 60.0f, 40.0f});
    for (const int width : {45, 35}) {
        SCOPED_TRACE(width);
        Image source = test::random_image(width, 23, -3.0f, 60.0f, 21);
        test::put_non_finite_rows(source, 4, false);
        const test::PathImages out = test::render_both_paths([&] { return render(state, source); });
        EXPECT_TRUE(test::images_match(out.block, out.per_pixel, test::bit_exact));
    }
}

class FilmCompressionBinding : public test::KernelTest {};

TEST_F(FilmCompressionBinding, BindsTheRecordRemapped) {
    const Image source = test::varied(5, 4);
    const Texture destination = test::blank(5, 4);
    FilmCompression kernel(test::stream(), State{}, test::upload(source), destination, false, "");
    kernel.process();
    State whiter;
    whiter.film_compression.white_point.value = 120.0f;
    kernel.update(whiter);
    kernel.process();
    const std::vector<cudacpu::testing::Launch> launches =
        test::launches_of("kernel_talvoren_film_compression");
    ASSERT_EQ(launches.size(), 2u);
    using Args = FilmCompression::Args;
    EXPECT_FLOAT_EQ(launches[0].argument<float>(Args::impact), 0.6f);
    EXPECT_FLOAT_EQ(launches[0].argument<float>(Args::range), 0.27f);
    EXPECT_FLOAT_EQ(launches[0].argument<float>(Args::white_point), 1.0f);
    EXPECT_FLOAT_EQ(launches[0].argument<float>(Args::color_density), 0.5f);
    EXPECT_FLOAT_EQ(launches[1].argument<float>(Args::white_point), 1.2f);
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_talvoren_film_compression 1x1",
                                        "kernel_talvoren_film_compression 1x1"}));
}

}  // namespace
}  // namespace talvoren
