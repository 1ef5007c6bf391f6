#include "kernels/post/overlay_image_cache.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "kernels/post/false_color_images.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

TEST(OverlayResolutionClass, FollowsTheWidth) {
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
        static const std::array<std::uint8_t, 12> bytes{0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6};
        return make_texture(command_queue, resolution, bytes.data(), bytes.size(), space);
    }
};

class OverlayImageCacheTest : public test::KernelTest {};

TEST_F(OverlayImageCacheTest, DecodesOncePerKeyAndNothingForOtherResolutions) {
    auto& gradient = overlay::false_color_gradient_image::instance();
    const std::size_t before = gradient.decoded();
    const Texture first = gradient.get(test::stream(), 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(gradient.get(test::stream(), 1), first);
    EXPECT_EQ(gradient.decoded(), before + 1);
    EXPECT_FALSE(gradient.get(test::stream(), 3));
    EXPECT_FALSE(gradient.get(test::stream(), -1));
    EXPECT_EQ(gradient.decoded(), before + 1);
}

TEST_F(OverlayImageCacheTest, AnUndecodablePictureIsEmptyAndNotKept) {
    BrokenSet set;
    EXPECT_FALSE(set.get(test::stream()));
    EXPECT_EQ(set.decoded(), 0u);
}

// Straight 8-bit values as the image input gives them in floats (v / 256).
test::Rgba grey(int value, int alpha) {
    const float v = static_cast<float>(value) / 256.0f;
    return {v, v, v, static_cast<float>(alpha) / 256.0f};
}

TEST_F(OverlayImageCacheTest, ThePicturesEdgesLieWhereTheyAreDrawn) {
    const test::Image ramp =
        test::download(overlay::false_color_gradient_image::instance().get(test::stream(), 0));
    ASSERT_EQ(ramp.width, 3840);
    ASSERT_EQ(ramp.height, 2160);
    EXPECT_EQ(ramp.at(163, 151), grey(255, 255));
    EXPECT_EQ(ramp.at(222, 2008), grey(0, 255));
    EXPECT_EQ(ramp.at(162, 151).a, 0.0f);
    EXPECT_EQ(ramp.at(223, 151).a, 0.0f);
    EXPECT_EQ(ramp.at(163, 150).a, 0.0f);
    EXPECT_EQ(ramp.at(163, 2009).a, 0.0f);

    const test::Image scale =
        test::download(overlay::false_color_scale_image::instance().get(test::stream(), 0));
    ASSERT_EQ(scale.width, 3840);
    EXPECT_EQ(scale.at(0, 105), grey(127, 129));
    EXPECT_EQ(scale.at(0, 2054), grey(127, 129));
    EXPECT_EQ(scale.at(0, 104).a, 0.0f);
    EXPECT_EQ(scale.at(0, 2055).a, 0.0f);
    EXPECT_EQ(scale.at(163, 1000).a, 0.0f);
    // The ticks of 0 and 109 at the panel's right edge, level with the bar's ends.
    EXPECT_EQ(scale.at(162, 2008), grey(255, 255));
    EXPECT_EQ(scale.at(162, 151), grey(255, 255));
}

}  // namespace
}  // namespace talvoren
