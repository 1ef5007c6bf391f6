/*
 * Checks the pictures behind the false colour overlay and the sharing of their resampled copies.
 * The first tests deal with the picture sets: choice of resolution class, decoding once per key,
 * failure to decode, and the exact texels where the drawn shapes begin and end. The later ones
 * count kernel_bicubic launches to tell a reused fit from a new one, and compare the fit with one
 * that fresh_fit() makes without OverlayKernel. A set's own picture may share its fit between
 * kernels; a caller's picture may not, since its contents can change.
 */
#include "kernels/post/overlay_image_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "cudacpu/testing.h"
#include "kernels/core/pass_kernel.h"
#include "kernels/core/resample_kernel.h"
#include "kernels/post/false_color_images.h"
#include "kernels/post/false_colors_kernel.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

TEST(OverlayResolutionClass, FollowsTheWidth) {
    // The upper limits are inclusive: 1024 is still class 0 and 4096 still class 1, and one pixel
    // more moves up a class.
    EXPECT_EQ(overlay::resolution_class(1024), 0);
    EXPECT_EQ(overlay::resolution_class(1025), 1);
    EXPECT_EQ(overlay::resolution_class(4096), 1);
    EXPECT_EQ(overlay::resolution_class(4097), 2);
}

// A set whose one picture does not decode.
class BrokenSet : public overlay::image_cache {
  public:
    BrokenSet() : image_cache(7) {}
    Texture get_image(const void* command_queue, int resolution,
                      const StreamSpace& space) override {
        // Ten values are written for twelve elements; the language sets the last two to zero.
        static const std::array<std::uint8_t, 12> bytes{0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6};
        return make_texture(command_queue, resolution, bytes.data(), bytes.size(), space);
    }
};

class OverlayImageCacheTest : public test::KernelTest {};

TEST_F(OverlayImageCacheTest, DecodesOncePerKeyAndNothingForOtherResolutions) {
    auto& gradient = overlay::false_color_gradient_image::instance();
    // The set is one shared instance that earlier tests may have used, so the test looks at the
    // growth of the count, not at its value.
    const std::size_t before = gradient.decoded();
    const Texture first = gradient.get(test::stream(), 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(gradient.get(test::stream(), 1), first);
    EXPECT_EQ(gradient.decoded(), before + 1);
    // Classes outside 0 to 2 give an empty texture, and the unchanged count below shows that
    // nothing was decoded on the way.
    EXPECT_FALSE(gradient.get(test::stream(), 3));
    EXPECT_FALSE(gradient.get(test::stream(), -1));
    EXPECT_EQ(gradient.decoded(), before + 1);
}

TEST_F(OverlayImageCacheTest, AnUndecodablePictureIsEmptyAndNotKept) {
    // A local set of its own starts with a count of 0, so the check below can use the plain value.
    BrokenSet set;
    EXPECT_FALSE(set.get(test::stream()));
    EXPECT_EQ(set.decoded(), 0u);
}

// Straight 8-bit values as the image input gives them in floats (v / 256).
test::Rgba grey(int value, int alpha) {
    // Dividing by 256, a power of two, is exact in float, which is why the tests can compare with
    // EXPECT_EQ. The largest value, 255, becomes 0.99609375 and not 1.
    const float v = static_cast<float>(value) / 256.0f;
    return {v, v, v, static_cast<float>(alpha) / 256.0f};
}

TEST_F(OverlayImageCacheTest, ThePicturesEdgesLieWhereTheyAreDrawn) {
    const test::Image ramp =
        test::download(overlay::false_color_gradient_image::instance().get(test::stream(), 0));
    ASSERT_EQ(ramp.width, 3840);
    ASSERT_EQ(ramp.height, 2160);
    // The bar fills columns 163 to 222 and rows 151 to 2008, white at the top and black at the
    // bottom. The four alpha checks that follow probe one texel beyond its sides, so a shift by a
    // single texel fails.
    EXPECT_EQ(ramp.at(163, 151), grey(255, 255));
    EXPECT_EQ(ramp.at(222, 2008), grey(0, 255));
    EXPECT_EQ(ramp.at(162, 151).a, 0.0f);
    EXPECT_EQ(ramp.at(223, 151).a, 0.0f);
    EXPECT_EQ(ramp.at(163, 150).a, 0.0f);
    EXPECT_EQ(ramp.at(163, 2009).a, 0.0f);

    const test::Image scale =
        test::download(overlay::false_color_scale_image::instance().get(test::stream(), 0));
    ASSERT_EQ(scale.width, 3840);
    // The panel spans rows 105 to 2054 and ends at column 162, directly beside the bar, whose
    // first column is 163. Grey 127 with alpha 129 makes it half transparent.
    EXPECT_EQ(scale.at(0, 105), grey(127, 129));
    EXPECT_EQ(scale.at(0, 2054), grey(127, 129));
    EXPECT_EQ(scale.at(0, 104).a, 0.0f);
    EXPECT_EQ(scale.at(0, 2055).a, 0.0f);
    EXPECT_EQ(scale.at(163, 1000).a, 0.0f);
    // The ticks of 0 and 109 at the panel's right edge, level with the bar's ends.
    EXPECT_EQ(scale.at(162, 2008), grey(255, 255));
    EXPECT_EQ(scale.at(162, 151), grey(255, 255));
}

// Handed to both ResampleKernel and OverlayKernel, so that a fresh fit and a kernel's own fit use
// the same filter and can agree bit for bit.
constexpr int bicubic = 1;

// The picture resampled into a new texture of the extent it fits at inside width x height.
test::Image fresh_fit(const Texture& picture, int width, int height) {
    // The smaller ratio wins so that neither side overflows. For 3840 x 2160 in 300 x 170 the
    // ratios are 0.078125 and about 0.0787; the first gives 300 x 168.75, floored to 300 x 168.
    const float m =
        std::min(static_cast<float>(width) / static_cast<float>(picture->get_width()),
                 static_cast<float>(height) / static_cast<float>(picture->get_height()));
    const Texture fitted =
        test::blank(static_cast<int>(std::floor(static_cast<float>(picture->get_width()) * m)),
                    static_cast<int>(std::floor(static_cast<float>(picture->get_height()) * m)));
    ResampleKernel(test::stream(), picture, fitted, bicubic, false, "").process();
    return test::download(fitted);
}

class FittedSetPictureTest : public test::PathTest<> {};

TEST_P(FittedSetPictureTest, ASecondKernelOfTheSameSizeSharesTheFit) {
    // Widths no other test fits at, one per path: the first kernel of each fits.
    const int width = 300 + 2 * static_cast<int>(path());
    const int height = 170;
    const Texture source = test::upload(test::varied(width, height));
    // Only the destination takes frame_width; the source keeps its size, which shows that the fit
    // follows the destination.
    const auto render = [&](int frame_width) {
        const Texture destination = test::blank(frame_width, height);
        FalseColorsKernel kernel(test::stream(), source, destination, false, "");
        kernel.process();
        return std::pair{test::download(kernel.get_fitted()), test::download(destination)};
    };
    const auto first = render(width);
    cudacpu::testing::clear_launches();
    const auto second = render(width);
    // The launches were cleared after the first kernel, so an empty list means the second one
    // resampled neither picture.
    EXPECT_TRUE(test::launches_of("kernel_bicubic").empty());
    EXPECT_TRUE(test::images_match(first.second, second.second, test::bit_exact));

    // Another size fits both pictures anew.
    cudacpu::testing::clear_launches();
    const auto other = render(width + 1);
    EXPECT_EQ(test::launches_of("kernel_bicubic").size(), 2u);

    const Texture ramp = overlay::false_color_gradient_image::instance().get(test::stream(), 0);
    // Counting launches cannot show that the shared fit is the right one, so its texels are
    // compared with a new resample.
    EXPECT_TRUE(test::images_match(fresh_fit(ramp, width, height), second.first, test::bit_exact));
    EXPECT_TRUE(
        test::images_match(fresh_fit(ramp, width + 1, height), other.first, test::bit_exact));
}

TEST_P(FittedSetPictureTest, ACallersOwnPictureIsFittedAnewAfterItChanges) {
    // Given alone or as if it were a set's, the caller's picture is no set's: each kernel fits it.
    auto& set = overlay::false_color_gradient_image::instance();
    for (const bool as_set_picture : {false, true}) {
        SCOPED_TRACE(as_set_picture);
        const Texture picture = test::upload(test::random_image(8, 4, 0.0f, 1.0f, 3));
        const auto fit = [&] {
            // Built without a picture; set_image() does the fitting at once, so the fit can be
            // downloaded without a call to process().
            OverlayKernel kernel(test::stream(), nullptr, test::blank(20, 12), nullptr, {}, bicubic,
                                 false, "");
            if (as_set_picture) {
                kernel.set_image(picture, set);
            } else {
                kernel.set_image(picture);
            }
            return test::download(kernel.get_fitted());
        };
        const test::Image before = fit();
        const Texture changed = test::upload(test::random_image(8, 4, 0.0f, 1.0f, 4));
        // Writes new contents into the same texture object. A cache that recognised pictures by
        // their texture alone would now hand back the old fit.
        PassKernel(test::stream(), changed, picture, false, "").process();
        cudacpu::testing::clear_launches();
        const test::Image after = fit();
        EXPECT_EQ(test::launches_of("kernel_bicubic").size(), 1u);
        // Makes sure the change is visible in the fit at all; otherwise a stale result could not
        // be told from a new one.
        EXPECT_FALSE(test::images_match(before, after, test::bit_exact));
        EXPECT_TRUE(test::images_match(fresh_fit(changed, 20, 12), after, test::bit_exact));
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, FittedSetPictureTest, test::both_paths, test::path_test_name);

}  // namespace
}  // namespace talvoren
