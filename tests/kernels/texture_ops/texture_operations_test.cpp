/*
 * Checks cropping, flipping and quarter turns of textures against pictures built on the host. A
 * typical test uploads a small picture, runs one TextureHolder operation, downloads the result and
 * compares it with what moved() builds from a rule for the source pixel behind each destination
 * pixel. Because these operations only move pixels, most comparisons are bit for bit; the tests
 * that change the pixel format spell out the expected values instead. Several tests also read the
 * recorded launches, to check the arguments bound or that nothing was launched, so the log must
 * hold only the launches of the operation under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "src/platforms/cuda/command.h"
#include "src/platforms/cuda/texture_holder.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

// The plain reference of all three: destination pixel (x, y) holds source pixel from(x, y).
test::Image moved(const test::Image& source, int width, int height,
                  const std::function<std::pair<int, int>(int, int)>& from) {
    // The output has its own size, since crops shrink the picture and quarter turns swap its
    // sides. The rule must return coordinates inside the source for the whole output.
    test::Image out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto [sx, sy] = from(x, y);
            out.at(x, y) = source.at(sx, sy);
        }
    }
    return out;
}

// The four cuts are fractions of the width or height, not pixels. Where null is set the test
// returns early, so the last four numbers are not read and stand as zeros.
struct CropCase {
    const char* name;
    int width;
    int height;
    float left, right, top, bottom;
    bool null;
    int x0, y0, out_width, out_height;
};

class CropTest : public test::PathTest<CropCase> {};

// The kept region starts at the floored left and top cuts, and its size is what remains after the
// floored cuts on both sides. With 100 columns and cuts of 0.25 each, 25 go on either side, so
// column 25 comes first and 50 are left.
TEST_P(CropTest, KeepsTheRegionLeftByTheCuts) {
    const CropCase& c = test_case();
    const test::Image source = test::ramp(c.width, c.height);
    const Texture result =
        TextureHolder::Crop(test::upload(source), c.left, c.right, c.top, c.bottom);
    if (c.null) {
        EXPECT_EQ(result, nullptr);
        // A crop that leaves nothing must return null without starting the kernel, rather than
        // make an empty texture.
        EXPECT_TRUE(test::launches_of("kernel_crop").empty());
        return;
    }
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->get_width(), static_cast<std::uint64_t>(c.out_width));
    EXPECT_EQ(result->get_height(), static_cast<std::uint64_t>(c.out_height));
    const auto launches = test::launches_of("kernel_crop");
    // Stops the test here if the launch is absent, because the next lines index the first entry.
    ASSERT_EQ(launches.size(), 1u);
    // Arguments 2 and 3 carry the first kept column and row; a change to the kernel's parameter
    // order has to be followed here.
    EXPECT_EQ(launches[0].argument<int>(2), c.x0);
    EXPECT_EQ(launches[0].argument<int>(3), c.y0);
    const test::Image expected = moved(source, c.out_width, c.out_height, [&](int x, int y) {
        return std::pair{x + c.x0, y + c.y0};
    });
    EXPECT_TRUE(test::images_match(expected, test::download(result), test::bit_exact));
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Each cut is floored by itself: 0.334 of 10 columns is 3.34, so 3 go and 7 stay. Cuts that meet
// or overlap give null: 50 + 50 of 100 columns leaves none, 6 + 6 of 10 would leave fewer than
// none. Negative, NaN and minus infinity count as no cut, so only the 0.2 at the bottom takes a
// row from the last case, leaving 4 of 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CropTest,
    test::on_both_paths(::testing::Values(
        CropCase{"quarter_of_100", 100, 4, 0.25f, 0.25f, 0, 0, false, 25, 0, 50, 4},
        CropCase{"halves_leave_nothing", 100, 4, 0.5f, 0.5f, 0, 0, true, 0, 0, 0, 0},
        CropCase{"each_cut_floored", 10, 3, 0.334f, 0, 0, 0, false, 3, 0, 7, 3},
        CropCase{"cuts_past_the_width", 10, 3, 0.6f, 0.6f, 0, 0, true, 0, 0, 0, 0},
        CropCase{"rows_past_the_height", 4, 10, 0, 0, 0.6f, 0.6f, true, 0, 0, 0, 0},
        CropCase{"rows", 5, 10, 0, 0, 0.1f, 0.3f, false, 0, 1, 5, 6},
        CropCase{"negative_and_nan_cut_nothing", 6, 5, -0.5f, nan, -inf, 0.2f, false, 0, 0, 6, 4})),
    test::path_test_name);

class TextureOperationsTest : public test::PathTest<> {};

TEST_P(TextureOperationsTest, FlipMirrorsBit0AlongXAndBit1AlongY) {
    const test::Image source = test::ramp(3, 2);
    for (FlipMode mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        // Without this the launches of earlier modes would still be counted, and the check for
        // exactly one would fail from the second mode on.
        cudacpu::testing::clear_launches();
        const Texture result = TextureHolder::Flip(test::upload(source), mode);
        const auto launches = test::launches_of("kernel_flip");
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].argument<bool>(2), (mode & 1) != 0);
        EXPECT_EQ(launches[0].argument<bool>(3), (mode & 2) != 0);
        const test::Image expected = moved(source, 3, 2, [&](int x, int y) {
            // Mirroring maps a coordinate to size - 1 minus itself, here 2 - x and 1 - y on the 3
            // x 2 picture. In mode 3 both apply, so pixel (0, 0) comes from (2, 1); in mode 0
            // neither does, yet one launch is still expected.
            return std::pair{(mode & 1) ? 2 - x : x, (mode & 2) ? 1 - y : y};
        });
        EXPECT_TRUE(test::images_match(expected, test::download(result), test::bit_exact));
    }
}

TEST_P(TextureOperationsTest, Rotate90TurnsAQuarterClockwise) {
    const test::Image source = test::ramp(4, 3);
    const Texture turned = TextureHolder::Rotate90(test::upload(source), 1);
    ASSERT_EQ(turned->get_width(), 3u);
    ASSERT_EQ(turned->get_height(), 4u);
    // Clockwise: the source's left column, read upwards, becomes the top row.
    const test::Image expected = moved(source, 3, 4, [](int x, int y) {
        // Destination x runs over the 3 source rows and y over the 4 source columns. Pixel (0, 0)
        // takes source (0, 2), the bottom left, and (2, 0) takes source (0, 0).
        return std::pair{y, 2 - x};
    });
    EXPECT_TRUE(test::images_match(expected, test::download(turned), test::bit_exact));
    EXPECT_EQ(test::launches_of("kernel_rotate90")[0].argument<int>(2), 1);

    // Mode 0 must keep the 4 x 3 shape as well as the pixels, so the sides are swapped only when
    // the picture really turns.
    const Texture kept = TextureHolder::Rotate90(test::upload(source), 0);
    EXPECT_EQ(kept->get_width(), 4u);
    EXPECT_TRUE(test::images_match(source, test::download(kept), test::bit_exact));
}

TEST_P(TextureOperationsTest, Rotate90ModeTwoTurnsBackWhatModeOneTurned) {
    const test::Image source = test::ramp(4, 3);
    const Texture turned = TextureHolder::Rotate90(test::upload(source), 2);
    ASSERT_EQ(turned->get_width(), 3u);
    ASSERT_EQ(turned->get_height(), 4u);
    // Counter-clockwise: the source's top row, read from the right, becomes the left column.
    const test::Image expected = moved(source, 3, 4, [](int x, int y) {
        // Pixel (0, 0) takes source (3, 0), the top right corner, and (0, 3) takes source (0, 0).
        return std::pair{3 - y, x};
    });
    EXPECT_TRUE(test::images_match(expected, test::download(turned), test::bit_exact));

    // The modes undo each other. Pixel (x, y) of the second result reads (2 - y, x) of the 3 x 4
    // picture between them, which in turn came from source (x, 2 - (2 - y)), that is (x, y).
    const Texture back =
        TextureHolder::Rotate90(TextureHolder::Rotate90(test::upload(source), 1), 2);
    ASSERT_EQ(back->get_width(), 4u);
    EXPECT_TRUE(test::images_match(source, test::download(back), test::bit_exact));
}

TEST_P(TextureOperationsTest, AnEightBitMaskCopiesToFloat) {
    const int width = 5;
    const int height = 3;
    std::vector<std::uint8_t> bytes(width * height * 4);
    test::Image expected(width, height);
    for (int i = 0; i < width * height; ++i) {
        for (int c = 0; c < 4; ++c) {
            // Gives the channels of a pixel different bytes, so swapped channels would show: pixel
            // 0 holds 0, 61, 122, 183 and pixel 1 holds 37, 98, 159, 220.
            bytes[i * 4 + c] = static_cast<std::uint8_t>((i * 37 + c * 61) % 256);
            expected.pixels[i][c] = static_cast<float>(bytes[i * 4 + c]) / 255.0f;
        }
    }
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.pixel_format = TextureDesc::rgba8_uint;
    const Texture mask = desc.make(test::stream(), bytes.data());

    // Flip mode 0 moves nothing, so any difference can come only from the change of format. A byte
    // b has to arrive as b / 255, which takes 255 to exactly 1.
    const Texture copy = TextureHolder::Flip(mask, 0, TextureDesc::rgba32_float);
    EXPECT_EQ(copy->get_pixel_format(), TextureDesc::rgba32_float);
    EXPECT_TRUE(test::images_match(expected, test::download(copy), {.absolute = 1e-7}));

    // Without a format the result stays 8-bit, its bytes as they were.
    const Texture same = TextureHolder::Flip(mask, 0);
    EXPECT_EQ(same->get_pixel_format(), TextureDesc::rgba8_uint);
    std::vector<std::uint8_t> back;
    ASSERT_EQ(same->get_contents(back).value(), 0);
    EXPECT_EQ(back, bytes);

    // And float to 8-bit rounds and clamps.
    test::Image values(4, 1);
    values.pixels = {{0.5f, 1.5f, -1.0f, 1.0f}, {0.2f, 0.0f, 1.0f, nan}, {}, {}};
    // The right cut of 0.5 drops the two empty pixels, leaving two pixels or eight bytes. Of
    // these, 0.5 scales to 127.5 and becomes 128, 0.2 becomes 51, 1.5 is held at 255, and both -1
    // and NaN give 0.
    const Texture narrowed =
        TextureHolder::Crop(test::upload(values), 0, 0.5f, 0, 0, TextureDesc::rgba8_uint);
    ASSERT_EQ(narrowed->get_contents(back).value(), 0);
    EXPECT_EQ(back, (std::vector<std::uint8_t>{128, 255, 0, 255, 51, 0, 255, 0}));
}

TEST_P(TextureOperationsTest, HalfTexturesFlipAsTheyAre) {
    const Texture source = test::upload(test::ramp(19, 7), TextureDesc::rgba16_float);
    const Texture result = TextureHolder::Flip(source, 3);
    EXPECT_EQ(result->get_pixel_format(), TextureDesc::rgba16_float);
    // The expectation starts from the downloaded half texture, not from the ramp, so rounding on
    // the way to 16 bits is already in it and the flip itself can be held to exact bits.
    const test::Image expected = moved(test::download(source), 19, 7, [](int x, int y) {
        return std::pair{18 - x, 6 - y};
    });
    EXPECT_TRUE(test::images_match(expected, test::download(result), test::bit_exact));
}

TEST_P(TextureOperationsTest, BothPathsAgreeBitForBit) {
    test::Image image = test::ramp(37, 23);
    // Puts non-finite values into the picture, so the agreement of the two paths covers them as
    // well.
    test::put_non_finite_rows(image, 4);
    const std::vector<std::function<Texture(const Texture&)>> operations{
        [](const Texture& t) { return TextureHolder::Flip(t, 1); },
        [](const Texture& t) { return TextureHolder::Flip(t, 2); },
        [](const Texture& t) { return TextureHolder::Rotate90(t, 1); },
        [](const Texture& t) { return TextureHolder::Crop(t, 0.1f, 0.2f, 0.3f, 0.1f); },
        [](const Texture& t) {
            // The cuts differ on all four sides: of 37 x 23 pixels, 3 columns go on the left, 7 on
            // the right, 6 rows at the top and 2 at the bottom, leaving 27 x 15. With a format
            // given, the same crop also has to convert identically on both paths.
            return TextureHolder::Crop(t, 0.1f, 0.2f, 0.3f, 0.1f, TextureDesc::rgba16_float);
        },
    };
    for (const TextureDesc::PixelFormat format :
         {TextureDesc::rgba32_float, TextureDesc::rgba16_float}) {
        for (std::size_t i = 0; i < operations.size(); ++i) {
            SCOPED_TRACE(std::to_string(format) + " operation " + std::to_string(i));
            const test::PathImages images = test::render_both_paths(
                [&] { return test::download(operations[i](test::upload(image, format))); });
            EXPECT_TRUE(test::images_match(images.per_pixel, images.block, test::bit_exact));
        }
    }
}

TEST_P(TextureOperationsTest, OnlyTwoDimensionalSourcesAreTaken) {
    const Texture row = Command(test::stream(), false).make_texture(8, 1, 1);
    // A height of 1 yields a one-dimensional texture. This is the precondition of the next check,
    // which would otherwise say nothing about the texture's type.
    ASSERT_EQ(row->get_type(), TextureDesc::one_d);
    EXPECT_THROW(TextureHolder::Flip(row, 1), std::runtime_error);
    EXPECT_THROW(TextureHolder::Crop(nullptr, 0, 0, 0, 0), std::runtime_error);
    EXPECT_TRUE(test::recorded_launches().empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, TextureOperationsTest, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
