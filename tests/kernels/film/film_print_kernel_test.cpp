/*
 * Holds the film print kernel to a print model written out here in double precision. The model
 * fills a 65-point cube, the reference frame samples it and mixes the result with the source by
 * the kernel's strength, and the two frames must agree on the block path and the per-pixel path.
 * Other tests read the rendered cube back, or look through the recorded launches for the bound
 * arguments and the number of cube renders. Recorded launches add up until cleared, so a check on
 * their number depends on what ran before it.
 */
#include "kernels/film/film_print_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "states/state.h"
#include "tests/kernels/input/lut_sampling.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using test::Image;
using test::Rgba;

constexpr int points = 65;

// The print model in double precision: per channel, stops of linear light from the code value
// (gamma 2.4, at least -64), exposure added, contrast about mid grey, the channels parted from
// their mean by the colour density, and with the range limiter rolled off as room u / (1 + u)
// beyond a stop below white and four stops above the stock's black (D-max print_density, at least
// 1), a stop of headroom above white.
test::Rgb printed(const test::Rgb& code, const states::Print& print) {
    const double mid = std::log2(0.18);
    const double contrast = range_remap(print.tonal_contrast);
    const double density = range_remap(print.color_density);
    double x[3];
    for (int c = 0; c < 3; ++c) {
        // log2 of a zero code value is minus infinity; the floor of -64 stops keeps it finite, so
        // the mean of the channels and their distances from it stay defined.
        const double stops = 2.4 * std::log2(static_cast<double>(code[c]));
        // Mid grey stays put under contrast when exposure is 0. At exposure 1 and contrast 0.2,
        // code value 1 gives -2.474 + (0 + 1 + 2.474) * 1.2 = 1.695 stops, so without the limiter
        // the cube holds values above 1.
        x[c] = mid + (std::max(stops, -64.0) + print.exposure - mid) * (1.0 + contrast);
    }
    const double mean = (x[0] + x[1] + x[2]) / 3.0;
    const double bottom =
        -std::max(static_cast<double>(print.print_density), 1.0) * std::log2(10.0);
    const double shoulder = -1.0;
    const double top = 1.0;
    // Half the way to the shoulder at most, so toe and shoulder never overlap. Density 2 puts the
    // bottom at -6.64 and half the way is 2.82, so the toe starts at -3.82; density 3.5 puts it at
    // -11.63 and the full 4 stops apply.
    const double toe = bottom + std::min(4.0, (shoulder - bottom) / 2.0);
    test::Rgb out{};
    for (int c = 0; c < 3; ++c) {
        double v = mean + (x[c] - mean) * (1.0 + density);
        if (print.print_film_emulation) {
            if (v > shoulder) {
                // The roll-off starts with slope 1, so it joins the straight part without a kink,
                // and nears top without reaching it: v = 1 gives u = 1 and lands half way, at 0.
                const double u = (v - shoulder) / (top - shoulder);
                v = shoulder + (top - shoulder) * u / (1.0 + u);
            } else if (v < toe) {
                const double u = (toe - v) / (toe - bottom);
                v = toe - (toe - bottom) * u / (1.0 + u);
            }
        }
        // Undoes the factor 2.4 taken above. With neutral settings, black held at -64 stops comes
        // out as 2^(-26.7), about 9e-9 and not 0.
        out[c] = static_cast<float>(std::exp2(v / 2.4));
    }
    return out;
}

// The print cube over the grid values, red fastest, four floats a voxel.
std::vector<float> reference_table(const states::Print& print) {
    std::vector<float> table;
    for (int b = 0; b < points; ++b) {
        for (int g = 0; g < points; ++g) {
            for (int r = 0; r < points; ++r) {
                // Divides by 64, not 65, so that the last grid point is exactly 1.
                const float step = 1.0f / (points - 1);
                const test::Rgb c = printed({r * step, g * step, b * step}, print);
                table.insert(table.end(), {c[0], c[1], c[2], 1.0f});
            }
        }
    }
    return table;
}

// Each finite channel: source + (print + what lay beyond the cube - source) s; the cube read
// with each channel clamped to it, NaN as 0.
Image reference(const Image& source, const states::Print& print, float s) {
    const std::vector<float> table = reference_table(print);
    EmbeddedLut3D lut;
    lut.present = true;
    lut.size = points;
    // lut only points at the samples; table owns them and must outlive the lookups below.
    lut.samples = table.data();
    Image out = source;
    for (Rgba& p : out.pixels) {
        // A NaN channel reads the cube at 0 and so still steers the other two channels, while its
        // own value is left as it was.
        const auto at = [](float v) { return std::isnan(v) ? 0.0f : v; };
        const test::Rgb looked = test::sample_lut(lut, {at(p.r), at(p.g), at(p.b)});
        for (int c = 0; c < 3; ++c) {
            const float v = p[c];
            if (std::isfinite(v)) {
                // Adds back the part the cube cannot hold, so highlights past 1 are shifted and
                // not cut: v = 1.5 with a cube value of 0.9 gives 1.4 at s = 1 and 1.46 at s =
                // 0.4. An infinite v would turn into inf - inf, a NaN, which is why it is skipped.
                const float beyond = v - std::clamp(v, 0.0f, 1.0f);
                p[c] = v + (looked[c] + beyond - v) * s;
            }
        }
    }
    return out;
}

std::vector<float> cube_texels(const Texture& texture) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(texture->get_contents(bytes).value(), 0);
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

// Wants exactly one frame launch since the last clear. With none it returns -1, which matches no
// expected strength, so the caller's check fails too and an empty list is not read.
float bound_strength() {
    const auto launches = test::launches_of("kernel_film_print");
    EXPECT_EQ(launches.size(), 1u);
    return launches.empty() ? -1.0f
                            : launches.back().argument<float>(FilmPrintKernel::Args::strength);
}

struct PrintCase {
    const char* name;
    void (*prepare)(states::Print&);
};

class FilmPrintKernelTest : public test::PathTest<PrintCase> {};

TEST_P(FilmPrintKernelTest, MatchesThePrintModel) {
    State state;
    test_case().prepare(state.print_options);
    // Taken from the kernel's own function, so this test covers the mix and the cube; the strength
    // values themselves are held by TheStrengthFollowsTheSettings.
    const float s = FilmPrintKernel::strength(state.print_options);
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent);
        const Texture destination = test::blank(extent.width, extent.height);
        FilmPrintKernel kernel(test::stream(), state, test::upload(source), destination, false, "");
        kernel.update(state);
        kernel.process();
        EXPECT_TRUE(test::images_match(reference(source, state.print_options, s),
                                       test::download(destination),
                                       {.absolute = 2e-5, .relative = 2e-5}));
    }
}

// The small exposure gives a strength between 0 and 1 and so tests a true mix of print and source.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilmPrintKernelTest,
    test::on_both_paths(::testing::Values(
        PrintCase{"range_limiter", [](states::Print& p) { p.print_film_emulation = true; }},
        PrintCase{"adjustments",
                  [](states::Print& p) {
                      p.exposure = 1.0f;
                      p.tonal_contrast.value = 20.0f;
                      p.color_density.value = -50.0f;
                  }},
        PrintCase{"all",
                  [](states::Print& p) {
                      p.print_film_emulation = true;
                      p.exposure = -1.5f;
                      p.tonal_contrast.value = -30.0f;
                      p.color_density.value = 60.0f;
                      p.print_density = 2.0f;
                  }},
        PrintCase{"small_exposure", [](states::Print& p) { p.exposure = 0.003f; }})),
    test::path_test_name);

class FilmPrintNeutralTest : public test::PathTest<> {};

TEST_P(FilmPrintNeutralTest, NeutralSettingsCopyTheSource) {
    const State state;
    for (const test::Extent& extent : test::odd_extents) {
        SCOPED_TRACE(test::extent_name(extent));
        const Image source = test::light_ramp(extent);
        const Texture destination = test::blank(extent.width, extent.height);
        FilmPrintKernel kernel(test::stream(), state, test::upload(source), destination, false, "");
        kernel.update(state);
        kernel.process();
        // Bit for bit, because at strength 0 the cube must have no say: its own rounding, allowed
        // up to 1e-5 in the next test, would show here.
        EXPECT_TRUE(test::images_match(source, test::download(destination), test::bit_exact));
    }
}

TEST_P(FilmPrintNeutralTest, TheNeutralTableIsTheIdentityCube) {
    const State state;
    const Texture frame = test::blank(3, 2);
    FilmPrintKernel kernel(test::stream(), state, frame, frame, false, "");
    // update() alone renders the cube, so no frame is processed and one texture can serve as
    // source and destination.
    kernel.update(state);
    const std::vector<float> table = cube_texels(kernel.get_profile()->get_print_lut());
    ASSERT_EQ(table.size(), static_cast<std::size_t>(points * points * points * 4));
    double worst = 0.0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::size_t voxel = i / 4;
        const int channel = static_cast<int>(i % 4);
        // Takes the red-fastest order apart: voxel 4290 is 65 * 65 + 65, so red 0, green 1, blue
        // 1.
        const std::size_t index[3] = {voxel % points, voxel / points % points,
                                      voxel / points / points};
        const double expected = channel == 3 ? 1.0 : static_cast<double>(index[channel]) / 64.0;
        worst = std::max(worst, std::fabs(table[i] - expected));
    }
    EXPECT_LT(worst, 1e-5);
}

TEST_P(FilmPrintNeutralTest, ThePrintBrightensWithExposure) {
    const Image source = test::varied(19, 7);
    for (const bool limiter : {false, true}) {
        SCOPED_TRACE(limiter ? "range limiter" : "adjustments");
        Image last;
        // Must ascend, since each frame is held against the one before it. With the limiter off,
        // exposure 0 is neutral, so the list passes through the copied source and a step between
        // copy and print would show.
        for (const float exposure : {-2.0f, -1.0f, -0.25f, 0.0f, 0.25f, 1.0f, 2.0f}) {
            State state;
            state.print_options.print_film_emulation = limiter;
            state.print_options.exposure = exposure;
            const Texture destination = test::blank(19, 7);
            FilmPrintKernel(test::stream(), state, test::upload(source), destination, false, "")
                .process();
            const Image out = test::download(destination);
            if (!last.pixels.empty()) {
                double gained = 0.0;
                for (std::size_t i = 0; i < out.pixels.size(); ++i) {
                    for (int c = 0; c < 3; ++c) {
                        ASSERT_GE(out.pixels[i][c], last.pixels[i][c])
                            << "pixel " << i << " channel " << c << " at " << exposure << " EV";
                        gained += out.pixels[i][c] - last.pixels[i][c];
                    }
                }
                EXPECT_GT(gained, 0.0) << exposure << " EV";
            }
            last = out;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FilmPrintNeutralTest, test::both_paths, test::path_test_name);

class FilmPrintPathsTest : public test::KernelTest {};

// The block paths compute the table and the frame with the per-pixel arithmetic: the same bits,
// NaN, infinite and far out-of-cube channels included.
TEST_F(FilmPrintPathsTest, TheTableAndTheFrameAreTheSameBitsOnBothPaths) {
    State state;
    states::Print& print = state.print_options;
    print.print_film_emulation = true;
    print.exposure = 0.5f;
    print.tonal_contrast.value = 10.0f;
    print.color_density.value = 20.0f;
    Image source = test::random_image(37, 23, -3.0f, 60.0f, 5);
    test::put_non_finite_rows(source, 4, false);
    std::vector<std::vector<float>> tables;
    const test::PathImages out = test::render_both_paths([&] {
        const Texture destination = test::blank(source.width, source.height);
        FilmPrintKernel kernel(test::stream(), state, test::upload(source), destination, false, "");
        kernel.update(state);
        kernel.process();
        tables.push_back(cube_texels(kernel.get_profile()->get_print_lut()));
        return test::download(destination);
    });
    ASSERT_EQ(tables.size(), 2u);
    ASSERT_EQ(tables[0].size(), tables[1].size());
    // Compares bytes, as float equality would take -0 for 0 and hold a NaN unequal to itself.
    EXPECT_EQ(std::memcmp(tables[0].data(), tables[1].data(), tables[0].size() * sizeof(float)), 0);
    EXPECT_TRUE(test::images_match(out.block, out.per_pixel, test::bit_exact));
}

class FilmPrintBindingTest : public test::KernelTest {};

TEST_F(FilmPrintBindingTest, TheStrengthFollowsTheSettings) {
    struct Case {
        const char* name;
        void (*prepare)(states::Print&);
        float s;
    };
    // The limiter asks for full strength even next to neutral, at exposure 0.001. A small exposure
    // alone fades the print in: 0.003 gives ln 1.5, about 0.405, and a setting far off reaches 1.
    const Case cases[] = {
        {"neutral", [](states::Print&) {}, 0.0f},
        {"range limiter",
         [](states::Print& p) {
             p.print_film_emulation = true;
             p.exposure = 0.001f;
         },
         1.0f},
        {"exposure 0.003 alone", [](states::Print& p) { p.exposure = 0.003f; }, std::log(1.5f)},
        {"far from neutral", [](states::Print& p) { p.color_density.value = -80.0f; }, 1.0f},
    };
    for (const Case& c : cases) {
        // Launches pile up across cases, and bound_strength() accepts only one.
        cudacpu::testing::clear_launches();
        State state;
        c.prepare(state.print_options);
        const Texture frame = test::blank(3, 2);
        FilmPrintKernel(test::stream(), state, frame, frame, false, "").process();
        EXPECT_NEAR(bound_strength(), c.s, 1e-6) << c.name;
    }
}

TEST_F(FilmPrintBindingTest, TheTableBindsThePrintSettings) {
    using Args = impl::FilmPrintKernelProfile::Args;
    State state;
    states::Print& print = state.print_options;
    print.exposure = 0.5f;
    print.print_film_emulation = true;
    print.tonal_contrast.value = 25.0f;  // -50..50 onto -0.5..0.5
    print.print_density = 3.5f;
    print.color_density.value = -40.0f;  // -100..100 onto -1..1
    // 300 does not fit in eight bits, so a narrowed binding would show.
    print.print_model = 300;
    const Texture frame = test::blank(3, 2);
    FilmPrintKernel(test::stream(), state, frame, frame, false, "").process();
    const auto launches = test::launches_of("kernel_film_print_lut");
    ASSERT_EQ(launches.size(), 1u);
    const cudacpu::testing::Launch& launch = launches[0];
    EXPECT_EQ(launch.grid.z, 65u);
    // Exposure and print density are bound as set and compare exactly; contrast and colour density
    // pass through a remap, so those two checks allow a few ulps.
    EXPECT_EQ(launch.argument<float>(Args::exposure), 0.5f);
    EXPECT_TRUE(launch.argument<bool>(Args::print_film_emulation));
    EXPECT_FLOAT_EQ(launch.argument<float>(Args::tonal_contrast), 0.25f);
    EXPECT_EQ(launch.argument<float>(Args::print_density), 3.5f);
    EXPECT_FLOAT_EQ(launch.argument<float>(Args::color_density), -0.4f);
    EXPECT_EQ(launch.argument<std::int32_t>(Args::print_model), 300);
}

// The table renders at update and once more before the first pass, then not again until the
// next update.
TEST_F(FilmPrintBindingTest, TheTableRendersAtUpdateAndBeforeTheFirstPass) {
    const State state;
    const Texture frame = test::blank(3, 2);
    FilmPrintKernel kernel(test::stream(), state, frame, frame, false, "");
    const auto count = [](const char* kernel_name) {
        return test::launches_of(kernel_name).size();
    };
    EXPECT_EQ(count("kernel_film_print_lut"), 0u);
    kernel.update(state);
    EXPECT_EQ(count("kernel_film_print_lut"), 1u);
    kernel.process();
    EXPECT_EQ(count("kernel_film_print_lut"), 2u);
    EXPECT_EQ(count("kernel_film_print"), 1u);
    kernel.process(frame, frame);
    EXPECT_EQ(count("kernel_film_print_lut"), 2u);
    EXPECT_EQ(count("kernel_film_print"), 2u);
    // The settings are unchanged, yet the cube renders again: update() renders without comparing.
    kernel.update(state);
    EXPECT_EQ(count("kernel_film_print_lut"), 3u);
    EXPECT_EQ(count("kernel_film_print"), 2u);
}

}  // namespace
}  // namespace talvoren
