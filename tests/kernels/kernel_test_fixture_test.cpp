/*
 * Tests the fixture itself, so that a failing kernel test can be put down to the kernel. The first
 * tests check the images, the texture round trip and the comparison against values worked out by
 * hand; the later ones launch small probe kernels and read back both the launch record and the
 * texels. The last ones cover the block-path switch and the parameterised test names. Each test
 * relies on KernelTest::SetUp for an empty launch record and a known switch.
 */
#include "tests/kernels/kernel_test_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kernels/core/kernel.h"

namespace talvoren {
namespace {

const std::string probe_module = KERNEL_PROBE_MODULE;

class KernelTestFixture : public test::KernelTest {};

TEST_F(KernelTestFixture, RampSpansMinusOneToTwoAcrossTheFrame) {
    const test::Image image = test::ramp(37, 23);
    for (int c = 0; c < 4; ++c) {
        // The extremes start at the opposite ends of the range, so the first pixel inside it
        // replaces both.
        float low = 2.0f;
        float high = -1.0f;
        for (const test::Rgba& p : image.pixels) {
            low = std::min(low, p[c]);
            high = std::max(high, p[c]);
        }
        // Pixel centres: half a pixel's step inside the frame's edges.
        EXPECT_GT(low, -1.0f) << c;
        // 23 is the shorter side and so has the larger step, 3 / 23 = 0.130. The top row's g is
        // half a step in, -1 + 1.5 / 23 = -0.935, below the limit of -0.870; the channels that run
        // across start closer to the edge still.
        EXPECT_LT(low, -1.0f + 3.0f / 23) << c;
        EXPECT_LT(high, 2.0f) << c;
        EXPECT_GT(high, 2.0f - 3.0f / 23) << c;
    }
    // Neighbours across and down differ, and so do the channels of a pixel.
    for (int y = 0; y + 1 < image.height; ++y) {
        // Both loops stop one short, so the pixel to the right and the one below exist.
        for (int x = 0; x + 1 < image.width; ++x) {
            ASSERT_NE(image.at(x, y), image.at(x + 1, y)) << x << "," << y;
            ASSERT_NE(image.at(x, y), image.at(x, y + 1)) << x << "," << y;
        }
    }
    for (int c = 0; c < 4; ++c) {
        for (int d = c + 1; d < 4; ++d) {
            // The pixel has to lie off the lines where channels cross: in the middle column, x =
            // 18, r and a are both 0.5. At (3, 17) the four are about -0.72, 1.28, -0.45 and 1.72.
            EXPECT_NE(image.at(3, 17)[c], image.at(3, 17)[d]) << c << " " << d;
        }
    }
    // The centre: halfway along r, g and a, a quarter of the way up b's square.
    EXPECT_EQ(test::ramp(1, 1).at(0, 0), (test::Rgba{0.5f, 0.5f, -0.25f, 0.5f}));
}

TEST_F(KernelTestFixture, NonFiniteRowsGoWhereTheyAreAsked) {
    test::Image image = test::ramp(5, 6);
    const test::Image before = image;
    // Rows 2, 3 and 4 of the six change, leaving rows on both sides to show that nothing spills
    // over.
    test::put_non_finite_rows(image, 2, false);
    for (int x = 0; x < 5; ++x) {
        EXPECT_TRUE(std::isnan(image.at(x, 2).r) && std::isnan(image.at(x, 2).b));
        EXPECT_EQ(image.at(x, 3).g, INFINITY);
        EXPECT_EQ(image.at(x, 4).b, -INFINITY);
        for (const int y : {2, 3, 4}) {
            EXPECT_EQ(image.at(x, y).a, before.at(x, y).a);
        }
        for (const int y : {0, 1, 5}) {
            EXPECT_EQ(image.at(x, y), before.at(x, y));
        }
    }
    // Now with alpha, by default, and ending on row 3 + 2 = 5, the last one the image has.
    test::put_non_finite_rows(image, 3);
    EXPECT_TRUE(std::isnan(image.at(0, 3).a));
    EXPECT_EQ(image.at(0, 5).a, -INFINITY);
}

TEST_F(KernelTestFixture, UploadAndDownloadKeepFloatsAndRoundHalves) {
    test::Image image = test::ramp(37, 23);
    test::put_non_finite_rows(image, 4);
    // Row 0 lies outside the non-finite rows. The values test the sign of zero, a number far too
    // small for a half, the largest finite half (65504) and a plain negative. As a half, 1e-30
    // becomes zero, which only the absolute tolerance below lets through.
    image.at(1, 0) = {-0.0f, 1e-30f, 65504.0f, -3.0f};
    EXPECT_TRUE(test::images_match(image, test::download(test::upload(image)), test::bit_exact));
    // Halves keep 11 significant bits; NaN and infinities stay.
    EXPECT_TRUE(test::images_match(image,
                                   test::download(test::upload(image, TextureDesc::rgba16_float)),
                                   {.absolute = 0x1p-24, .relative = 0x1p-11}));
    EXPECT_TRUE(
        test::images_match(test::Image(3, 2), test::download(test::blank(3, 2)), test::bit_exact));
}

TEST_F(KernelTestFixture, ComparisonReportsTheErrorsAndTheFirstBadChannel) {
    const test::Image expected = test::ramp(4, 3);
    test::Image actual = expected;
    actual.at(2, 1).g += 0.25f;  // expected -1 + 3 x 0.5 = 0.5: relative error 0.5
    // Expected alpha here is 2 - 3 x 3.5 / 4 = -0.625, finite and not 0, so NaN makes both the
    // absolute and the relative error infinite.
    actual.at(3, 2).a = NAN;
    const ::testing::AssertionResult result =
        test::images_match(expected, actual, {.absolute = 0.1});
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("largest absolute error inf at (3, 2) channel 3"), std::string::npos)
        << message;
    EXPECT_NE(message.find("largest relative error inf at (3, 2) channel 3"), std::string::npos)
        << message;
    // 4 x 3 pixels of 4 channels make 48. The first mismatch is the one in row 1, although the
    // largest error sits in row 2.
    EXPECT_NE(message.find("2 of 48 channels do not match, the first at (2, 1) channel 1: "
                           "expected 0.5, actual 0.75"),
              std::string::npos)
        << message;

    // With alpha restored, g is the one difference left: 0.25 absolute, 0.5 relative. Both limits
    // are met exactly, which shows that they are inclusive.
    actual.at(3, 2).a = expected.at(3, 2).a;
    EXPECT_TRUE(test::images_match(expected, actual, {.absolute = 0.25}));
    const ::testing::AssertionResult relative =
        test::images_match(expected, actual, {.relative = 0.5});
    EXPECT_TRUE(relative);
    // The errors are reported on success too, so a passing result can be read for how close it
    // came.
    EXPECT_NE(
        std::string(relative.message()).find("largest relative error 0.5 at (2, 1) channel 1"),
        std::string::npos)
        << relative.message();
    // 0.49 x 0.5 = 0.245 is just under the error of 0.25. The next check shows that no tolerance
    // makes up for a different extent.
    EXPECT_FALSE(test::images_match(expected, actual, {.relative = 0.49}));
    EXPECT_FALSE(test::images_match(expected, test::Image(4, 2), {.absolute = 10.0}));
}

TEST_F(KernelTestFixture, NonFiniteValuesMatchOnlyTheirLike) {
    struct Case {
        float expected;
        float actual;
        bool matches;
        bool bitwise_matches;
    };
    for (const Case c :
         {Case{NAN, NAN, true, true}, Case{NAN, 1.0f, false, false},
          Case{INFINITY, INFINITY, true, true}, Case{INFINITY, -INFINITY, false, false},
          Case{INFINITY, 3e38f, false, false}, Case{1.0f, INFINITY, false, false},
          Case{1.0f, NAN, false, false}, Case{0.0f, -0.0f, true, false}}) {
        // The other three channels are equal zeros, so r alone decides the result.
        test::Image expected(1, 1, {c.expected, 0.0f, 0.0f, 0.0f});
        test::Image actual(1, 1, {c.actual, 0.0f, 0.0f, 0.0f});
        // Even a tolerance of 1e30 must not let a NaN or an infinity pass for a number. Zero and
        // minus zero are equal within a tolerance but differ in their sign bit, hence the one row
        // where the two modes disagree.
        EXPECT_EQ(static_cast<bool>(test::images_match(expected, actual, {.absolute = 1e30})),
                  c.matches)
            << c.expected << " " << c.actual;
        EXPECT_EQ(static_cast<bool>(test::images_match(expected, actual, test::bit_exact)),
                  c.bitwise_matches)
            << c.expected << " " << c.actual;
    }
}

TEST_F(KernelTestFixture, LaunchesAreRecordedWithTheirArguments) {
    const Texture texture = test::blank(40, 3);
    Kernel fill(test::stream(), "kernel_probe_fill", nullptr, texture, false, probe_module);
    fill.setup_callback = [](CommandEncoder& encoder) {
        // The value has to be a float: the record keeps the bytes as bound, so reading index 1 as
        // a double below throws for its size, and index 2 throws because nothing was bound there.
        encoder.set(0.75f, 1);
        return CommandEncoder::Size{};
    };
    fill.process();
    fill.process();
    // 40 x 3 pixels need 3 x 1 blocks of 16 x 16. Both runs of the same Kernel object are
    // recorded, and making the texture adds no entry.
    EXPECT_EQ(test::recorded_launches(),
              (std::vector<std::string>{"kernel_probe_fill 3x1", "kernel_probe_fill 3x1"}));
    const auto launches = test::launches_of("kernel_probe_fill");
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].argument<float>(1), 0.75f);
    EXPECT_THROW(launches[1].argument<double>(1), std::invalid_argument);
    EXPECT_THROW(launches[1].argument<float>(2), std::out_of_range);
    EXPECT_TRUE(test::launches_of("kernel_probe_gain").empty());
}

// 16 x 16 blocks over 37 x 23: with the block paths on, a block's first thread runs its pixels
// in row order; per pixel, each thread runs its own.
class PathSwitch : public test::PathTest<> {};

TEST_P(PathSwitch, DecidesWhoRunsEachPixel) {
    const Texture texture = test::blank(37, 23);
    Kernel(test::stream(), "kernel_probe_pixels_per_call", nullptr, texture, false, probe_module)
        .process();
    const test::Image counts = test::download(texture);
    for (int y = 0; y < counts.height; ++y) {
        for (int x = 0; x < counts.width; ++x) {
            // The position within the block, counted from 1: pixel (20, 17) is 1 x 16 + 4 + 1 =
            // 21. The row length stays 16 in the partial blocks at the right, so (36, 22) is 6 x
            // 16 + 4 + 1 = 101 although only 5 columns are inside the image.
            const int expected = path() == test::Path::block ? (y % 16) * 16 + x % 16 + 1 : 1;
            ASSERT_EQ(counts.at(x, y).r, static_cast<float>(expected)) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, PathSwitch, test::both_paths, test::path_test_name);

TEST_F(KernelTestFixture, RenderingBothWaysLeavesTheSwitchAsItWas) {
    // Started from both states, since a helper that simply turned the paths on at the end would
    // pass with true alone.
    for (const bool on : {true, false}) {
        cudacpu::testing::set_block_paths(on);
        std::vector<bool> seen;
        const test::PathImages images = test::render_both_paths([&] {
            seen.push_back(cudacpu::testing::block_paths());
            // The image carries the state seen during its own render, so swapped results would
            // show in the checks below.
            return test::Image(1, 1, {seen.back() ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f});
        });
        EXPECT_EQ(seen, (std::vector<bool>{true, false}));
        EXPECT_EQ(images.block.at(0, 0).r, 1.0f);
        EXPECT_EQ(images.per_pixel.at(0, 0).r, 0.0f);
        EXPECT_EQ(cudacpu::testing::block_paths(), on);
    }
}

// The member must be called name and convert to std::string: PathTestName looks for exactly that
// and otherwise falls back to "case" and an index.
struct NamedCase {
    const char* name;
};

class CaseNames : public test::PathTest<NamedCase> {};

TEST_P(CaseNames, CarryTheCaseAndThePath) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // GoogleTest's name() leaves out the suite and its prefix, giving for instance
    // "CarryTheCaseAndThePath/first_block".
    const std::string expected =
        std::string("CarryTheCaseAndThePath/") + test_case().name + "_" + test::path_name(path());
    EXPECT_EQ(name, expected);
    EXPECT_EQ(cudacpu::testing::block_paths(), path() == test::Path::block);
}

// Two cases on two paths make four tests. Combine varies its last generator fastest, so both paths
// of a case are neighbours.
INSTANTIATE_TEST_SUITE_P(Table, CaseNames,
                         test::on_both_paths(::testing::Values(NamedCase{"first"},
                                                               NamedCase{"second"})),
                         test::path_test_name);

}  // namespace
}  // namespace talvoren
