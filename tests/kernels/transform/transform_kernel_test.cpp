/*
 * Checks TransformKernel, which moves, turns and scales a picture about its centre, against a
 * double-precision model on the host. The model walks the destination and works backwards to the
 * place in the source each pixel samples, then uses the shared bilinear reference, so the
 * comparison allows for the coarse filter weights. Other tests fix what the model can't show: the
 * launches made, the order of the bound arguments, rendering in place, and bit-for-bit agreement
 * of the two paths. Each kernel is built with its options and textures and does its work in
 * process().
 */
#include "kernels/transform/transform_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/kernels/kernel_test_fixture.h"
#include "tests/kernels/transform/frame_reference.h"

namespace talvoren {
namespace {

// The move of the picture as the kernel's design gives it, in double precision.
test::Image transformed(const test::Image& source, int width, int height,
                        const TransformOptions& o) {
    test::Image out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Offsets are taken from the frame's centre and scaled to pixels before the rotation;
            // turning normalised coordinates instead would shear the picture on a frame that is
            // not square. A translation is a fraction of the frame, so 0.25 on 37 columns moves
            // the picture 9.25 pixels to the right.
            const double dx = ((x + 0.5) / width - 0.5 - o.translation_x) * width;
            const double dy = ((y + 0.5) / height - 0.5 - o.translation_y) * height;
            // This turns the destination offset back to where it was in the source. At a quarter
            // turn rx is about dy and ry about -dx, so on the 16 x 16 case pixel (0, 0) comes from
            // the bottom left, pixel (0, 15).
            const double rx = std::cos(o.rotation) * dx + std::sin(o.rotation) * dy;
            const double ry = std::cos(o.rotation) * dy - std::sin(o.rotation) * dx;
            // Dividing by the scale makes a larger scale enlarge the picture. With a scale of 0
            // the quotient is infinite, or NaN in the middle column of the 7-wide case where rx is
            // 0 too. Neither passes the range test in sample_inside, so the whole expected frame
            // is the empty Rgba{}.
            const double u = 0.5 + rx / (o.scale_x * width);
            const double v = 0.5 + ry / (o.scale_y * height);
            out.at(x, y) = test::sample_inside(source, u, v);
        }
    }
    return out;
}

struct MoveCase {
    const char* name;
    int width;
    int height;
    TransformOptions options;
};

class TransformMoveTest : public test::PathTest<MoveCase> {};

TEST_P(TransformMoveTest, MatchesTheReference) {
    const MoveCase& c = test_case();
    const test::Image source = test::random_image(c.width, c.height, 0.0f, 1.0f, 5);
    const Texture destination = test::blank(c.width, c.height);
    TransformKernel(test::stream(), c.options, test::upload(source), destination, false, "")
        .process();
    // The tolerance follows the picture: one 1/256 step of a weight between neighbours that differ
    // by 1 moves a sample by about 0.0039, and 1e-6 is left for arithmetic.
    EXPECT_TRUE(test::images_match(transformed(source, c.width, c.height, c.options),
                                   test::download(destination),
                                   {.absolute = test::largest_step(source) / 256 + 1e-6}));
}

// The options list the two translations, the rotation in radians and then the two scales.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformMoveTest,
    test::on_both_paths(::testing::Values(
        MoveCase{"scale_2", 21, 13, {0, 0, 0, 2, 2}},
        MoveCase{"shrink", 37, 23, {0, 0, 0, 0.5f, 0.75f}},
        MoveCase{"translate", 37, 23, {0.25f, -0.1f, 0, 1, 1}},
        MoveCase{"scale_and_move", 19, 17, {-0.2f, 0.3f, 0, 1.3f, 0.8f}},
        MoveCase{"quarter_turn", 16, 16, {0, 0, std::numbers::pi_v<float> / 2, 1, 1}},
        MoveCase{"zero_scale", 7, 5, {0, 0, 0, 0, 1}})),
    test::path_test_name);

class TransformKernelTest : public test::PathTest<> {};

// Into another texture in one launch; in place through the temporary, copied back.
TEST_P(TransformKernelTest, OptionsThatMoveNothingCopy) {
    const test::Image source = test::ramp(37, 23);
    for (const bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "in place" : "apart");
        const Texture picture = test::upload(source);
        // In place, source and destination are the same texture handle, so the download below
        // reads the texture that was also the input.
        const Texture destination = in_place ? picture : test::blank(37, 23);
        cudacpu::testing::clear_launches();
        TransformKernel(test::stream(), {0, 0, 0, 1, 1}, picture, destination, false, "").process();
        EXPECT_TRUE(test::images_match(source, test::download(destination), test::bit_exact));
        std::vector<std::string> launches{"kernel_transformation 3x2"};
        if (in_place) {
            launches.emplace_back("kernel_talvoren_pass 3x2");
        }
        // Comparing the whole list in order also catches an extra launch, such as a copy back when
        // the textures are apart.
        EXPECT_EQ(test::recorded_launches(), launches);
    }
}

TEST_P(TransformKernelTest, BindsScaleThenTranslationThenTheThirdValue) {
    // Five different values, so that two swapped arguments can't pass unnoticed.
    const TransformOptions options{0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    TransformKernel(test::stream(), options, test::upload(test::ramp(4, 4)), test::blank(4, 4),
                    false, "")
        .process();
    const auto launches = test::launches_of("kernel_transformation");
    ASSERT_EQ(launches.size(), 1u);
    const std::vector<float> bound{launches[0].argument<float>(2), launches[0].argument<float>(3),
                                   launches[0].argument<float>(4), launches[0].argument<float>(5),
                                   launches[0].argument<float>(6)};
    // The options start with the translations but the kernel takes the scales first: arguments 2
    // and 3 are the scales, 4 and 5 the translations, and 6 the rotation.
    EXPECT_EQ(bound, (std::vector<float>{0.4f, 0.5f, 0.1f, 0.2f, 0.3f}));
}

TEST_P(TransformKernelTest, ScaleTwoSendsAPixelToItsPlace) {
    // On a 5 x 5 frame doubled about its centre, destination pixel (2k, 2k) samples source pixel
    // (k + 1, k + 1) at its centre.
    test::Image source(5, 5);
    // These are the sources for k = 0 and k = 2. For destination 0 the offset is (0.1 - 0.5) * 5 =
    // -2 pixels, so u = 0.5 - 2 / 10 = 0.3, and 0.3 * 5 = 1.5 is the centre of source pixel 1. No
    // neighbour mixes in there, which is why exact equality can be asked.
    source.at(1, 1) = {4, 5, 6, 1};
    source.at(3, 3) = {7, 8, 9, 1};
    const Texture destination = test::blank(5, 5);
    TransformKernel(test::stream(), {0, 0, 0, 2, 2}, test::upload(source), destination, false, "")
        .process();
    const test::Image result = test::download(destination);
    EXPECT_EQ(result.at(0, 0), (test::Rgba{4, 5, 6, 1}));
    EXPECT_EQ(result.at(4, 4), (test::Rgba{7, 8, 9, 1}));
    // The centre stays where it is and reads source (2, 2), which was left empty.
    EXPECT_EQ(result.at(2, 2), (test::Rgba{}));
}

TEST_P(TransformKernelTest, InPlaceEqualsOutOfPlace) {
    const test::Image source = test::varied(29, 17);
    const TransformOptions options{0.1f, -0.05f, 0, 1.4f, 0.9f};
    const Texture apart = test::blank(29, 17);
    TransformKernel(test::stream(), options, test::upload(source), apart, false, "").process();
    const Texture same = test::upload(source);
    // Writing straight into the texture being read would let later samples pick up pixels that had
    // already moved. Equality with the separate destination shows that the result doesn't depend
    // on such an order.
    TransformKernel(test::stream(), options, same, same, false, "").process();
    EXPECT_TRUE(test::images_match(test::download(apart), test::download(same), test::bit_exact));
}

TEST_P(TransformKernelTest, BothPathsAgreeBitForBit) {
    const test::Image source = test::random_image(45, 38, -1.0f, 3.0f, 9);
    // One set scales the axes unequally without turning, the other turns with equal scales, so the
    // paths are compared on both kinds of sampling position.
    for (const TransformOptions& options : {TransformOptions{0.13f, -0.07f, 0, 1.7f, 0.6f},
                                            TransformOptions{0, 0, 0.4f, 1.2f, 1.2f}}) {
        const test::PathImages images = test::render_both_paths([&] {
            // Made inside the callback, so each render starts from its own blank destination and
            // can't show what the other path left behind.
            const Texture destination = test::blank(45, 38);
            TransformKernel(test::stream(), options, test::upload(source), destination, false, "")
                .process();
            return test::download(destination);
        });
        EXPECT_TRUE(test::images_match(images.per_pixel, images.block, test::bit_exact));
    }
}

// A null destination is not an error here: process() must return without throwing and without a
// launch.
TEST_P(TransformKernelTest, NothingWithoutADestination) {
    TransformKernel(test::stream(), {}, test::upload(test::ramp(3, 3)), nullptr, false, "")
        .process();
    EXPECT_TRUE(test::recorded_launches().empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, TransformKernelTest, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
