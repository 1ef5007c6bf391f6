/*
 * Checks that OverlayKernel fits a picture inside the destination, centres it and blends it over
 * the source. The fit is made when picture or destination is set, so size and offset can be read
 * before process() runs. The blend tests download that fitted picture and hand it to reference(),
 * which keeps errors of resampling apart from errors of blending. They cover mirrored pictures,
 * use in place, non-finite source values and a kernel with no picture.
 */
#include "kernels/post/overlay_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cudacpu/testing.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

// Reference: straight alpha of the fitted picture over the source at the offset, read upside
// down when the two flags differ; the source outside the picture.
test::Image reference(const test::Image& source, const test::Image& picture, int ox, int oy,
                      float opacity, bool flip) {
    // Starting from a copy of the source leaves the pixels beside the picture as they were. The
    // loop has no bounds check, so picture and offset must lie inside the frame.
    test::Image out = source;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const test::Rgba& top = picture.at(x, flip ? picture.height - 1 - y : y);
            test::Rgba& p = out.at(x + ox, y + oy);
            // Opacity scales the picture's alpha before the blend: alpha 0.5 at opacity 0.75 gives
            // a = 0.375. The clamp keeps both weights between 0 and 1 when a fitted alpha lies
            // outside that range.
            const float a = std::clamp(top.a * opacity, 0.0f, 1.0f);
            const float keep = 1.0f - a;
            // Colour is weighted by a because the picture is not premultiplied; alpha is not
            // weighted again, so over an opaque source it stays 1.
            p = {p.r * keep + top.r * a, p.g * keep + top.g * a, p.b * keep + top.b * a,
                 a + p.a * keep};
        }
    }
    return out;
}

struct FitCase {
    int picture_width, picture_height, fitted_width, fitted_height;
    float offset_x, offset_y;
};

class OverlayFitTest : public test::KernelTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(OverlayFitTest, FitsInsideTheDestinationCentred) {
    const FitCase& c = GetParam();
    OverlayKernel kernel(test::stream(), nullptr, test::blank(1920, 1080),
                         test::blank(c.picture_width, c.picture_height), {}, 1, false, "");
    // Stops the test here, as the lines below dereference the fitted texture.
    ASSERT_TRUE(kernel.get_fitted());
    EXPECT_EQ(kernel.get_fitted()->get_width(), static_cast<std::uint64_t>(c.fitted_width));
    EXPECT_EQ(kernel.get_fitted()->get_height(), static_cast<std::uint64_t>(c.fitted_height));
    EXPECT_EQ(kernel.get_offset()[0], c.offset_x);
    EXPECT_EQ(kernel.get_offset()[1], c.offset_y);
}

// In 1920 x 1080 the first picture has ratios 1.92 and 2.16; the smaller gives 1920 x 960 and
// leaves (1080 - 960) / 2 = 60 rows above. The second is limited by height at 1.08, giving 540 x
// 1080 and (1920 - 540) / 2 = 690 columns at the left.
INSTANTIATE_TEST_SUITE_P(Pictures, OverlayFitTest,
                         ::testing::Values(FitCase{1000, 500, 1920, 960, 0.0f, 60.0f},
                                           FitCase{500, 1000, 540, 1080, 690.0f, 0.0f}));

class OverlayKernelTest : public test::PathTest<> {};

class OverlayRefitTest : public test::KernelTest {};

TEST_F(OverlayRefitTest, ANewDestinationRefitsBothOffsets) {
    OverlayKernel kernel(test::stream(), nullptr, test::blank(1920, 1080), test::blank(1000, 500),
                         {}, 1, false, "");
    // The fit was 1920 x 960 at (0, 60). Refitted at ratio 0.1 it is 100 x 50, and (400 - 50) / 2
    // puts it at row 175, so a kept offset would show.
    kernel.set_destination(test::blank(100, 400));
    EXPECT_EQ(kernel.get_fitted()->get_width(), 100u);
    EXPECT_EQ(kernel.get_fitted()->get_height(), 50u);
    EXPECT_EQ(kernel.get_offset()[0], 0.0f);
    EXPECT_EQ(kernel.get_offset()[1], 175.0f);
}

TEST_P(OverlayKernelTest, LaysThePictureOverTheSource) {
    // 8 x 4 over 20 x 12 fits 20 x 10 at (0, 1): the probes at rows 0, 1, 10 and 11 show its
    // edges.
    const test::Image source = test::varied(20, 12);
    const test::Image picture = test::random_image(8, 4, 0.0f, 1.0f, 3);
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip);
        const Texture destination = test::blank(20, 12);
        // Here the third setting carries the flip and in the pillar test below the second does, so
        // both are shown to turn the picture when set alone.
        OverlayKernel kernel(test::stream(), test::upload(source), destination,
                             test::upload(picture), {0.75f, false, flip}, 1, false, "");
        kernel.process();
        const test::Image fitted = test::download(kernel.get_fitted());
        const test::Image out = test::download(destination);
        EXPECT_TRUE(
            test::images_match(reference(source, fitted, 0, 1, 0.75f, flip), out, {1e-6, 1e-6}));
        // Rows 0 and 11 lie just outside the picture and must equal the source exactly; rows 1 and
        // 10 are its first and last and must differ.
        EXPECT_EQ(out.at(5, 0), source.at(5, 0));
        EXPECT_EQ(out.at(5, 11), source.at(5, 11));
        EXPECT_NE(out.at(5, 1), source.at(5, 1));
        EXPECT_NE(out.at(5, 10), source.at(5, 10));
    }
}

TEST_P(OverlayKernelTest, APillarOverSeveralBlocksKeepsTheSourceBesideIt) {
    // 3 x 4 over 150 x 40 fits 30 x 40 at (60, 0): a run in the middle of the rows, with the
    // source's columns on either side, copied or kept in place.
    const test::Image source = test::varied(150, 40);
    const test::Image picture = test::random_image(3, 4, 0.0f, 1.0f, 5);
    for (const bool in_place : {false, true}) {
        for (const bool flip : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "in place " << in_place << ", flip " << flip);
            const Texture input = test::upload(source);
            // Out of place, the destination begins with random texels, so a source column that is
            // not copied beside the picture stands out.
            const Texture destination =
                in_place ? input : test::upload(test::random_image(150, 40, 0.0f, 1.0f, 6));
            OverlayKernel kernel(test::stream(), input, destination, test::upload(picture),
                                 {0.6f, flip, false}, 1, false, "");
            // The reference below has the offset 60 written in, so a different fit would make its
            // comparison meaningless.
            ASSERT_EQ(kernel.get_offset()[0], 60.0f);
            kernel.process();
            const test::Image fitted = test::download(kernel.get_fitted());
            EXPECT_TRUE(test::images_match(reference(source, fitted, 60, 0, 0.6f, flip),
                                           test::download(destination), {1e-6, 1e-6}));
        }
    }
}

TEST_P(OverlayKernelTest, InPlaceGivesTheBitsOfOutOfPlace) {
    // A picture of the frame's extent, clear in its left half: beneath it NaN, infinities and
    // -0, which the blend's sums keep or turn into +0, in place as out of place.
    test::Image source = test::light_ramp({40, 23});
    test::fill_row(source, 10, -0.0f);
    test::Image picture = test::random_image(40, 23, 0.0f, 1.0f, 7);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width / 2; ++x) {
            // Clear pixels tempt a kernel to skip them in place. That would leave -0 where the
            // blend out of place writes +0, and the bit-exact comparison at the end would fail.
            picture.at(x, y).a = 0.0f;
        }
    }
    // The picture has the frame's own extent, so the fit sits at (0, 0). The fitted picture is
    // returned for the reference; the later call in place has no use for it.
    const auto overlay = [&](const Texture& input, const Texture& destination) {
        OverlayKernel kernel(test::stream(), input, destination, test::upload(picture),
                             {0.8f, false, false}, 1, false, "");
        kernel.process();
        return test::download(kernel.get_fitted());
    };
    const Texture destination = test::blank(40, 23);
    const test::Image fitted = overlay(test::upload(source), destination);
    const test::Image apart = test::download(destination);
    EXPECT_TRUE(
        test::images_match(reference(source, fitted, 0, 0, 0.8f, false), apart, {1e-6, 1e-6}));
    // -0 x 1 + 0 is +0.
    EXPECT_FALSE(std::signbit(apart.at(3, 10).r));
    const Texture input = test::upload(source);
    overlay(input, input);
    EXPECT_TRUE(test::images_match(apart, test::download(input), test::bit_exact));
}

TEST_P(OverlayKernelTest, WithoutAPictureCopiesTheSourceOrDoesNothingInPlace) {
    const test::Image source = test::light_ramp({37, 23});
    const Texture destination = test::upload(test::random_image(37, 23, 0.0f, 1.0f, 4));
    const Texture input = test::upload(source);
    OverlayKernel(test::stream(), input, destination, nullptr, {}, 1, false, "").process();
    // The destination held random texels, so this match proves that the copy really took place.
    EXPECT_TRUE(test::images_match(source, test::download(destination), test::bit_exact));
    // Cleared after the copying run, so that an empty list speaks for the run in place alone.
    cudacpu::testing::clear_launches();
    OverlayKernel(test::stream(), input, input, nullptr, {}, 1, false, "").process();
    EXPECT_TRUE(test::recorded_launches().empty());
    EXPECT_TRUE(test::images_match(source, test::download(input), test::bit_exact));
}

INSTANTIATE_TEST_SUITE_P(Paths, OverlayKernelTest, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
