/*
 * Fetches patch images through the texture cache and checks when it decodes, what it shares and
 * what it keeps. A fetch names the cache, a queue, an image and an index; repeating all of them
 * returns the texture already held, while a new index or queue adds an entry. Images with nothing
 * to decode leave the cache as it was.
 */
#include "kernels/damage/patch_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <vector>

#include "platform/fnv1a64.h"
#include "src/platforms/cuda/texture_holder.h"
#include "tests/kernels/kernel_test_fixture.h"

namespace talvoren {
namespace {

using Image = std::shared_ptr<const states::PatchImage>;

// A patch image as a bundle holds it: a 5 x 3 RGB PNG, grey level 64 at its first pixel.
Image patch_image(std::vector<std::uint8_t> data = {}) {
    // Passing no bytes asks for the built-in PNG, so an image without data has to be built
    // elsewhere.
    if (data.empty()) {
        cv::Mat pixels(3, 5, CV_8UC3, cv::Scalar(0, 0, 0));
        // Equal channels make the expected value independent of OpenCV's BGR order.
        pixels.at<cv::Vec3b>(0, 0) = cv::Vec3b(64, 64, 64);
        EXPECT_TRUE(cv::imencode(".png", pixels, data));
    }
    auto image = std::make_shared<states::PatchImage>();
    image->key = fnv1a64("dust");
    image->data = std::move(data);
    image->width = 5;
    image->height = 3;
    image->channels = 4;
    return image;
}

class PatchCacheTest : public test::KernelTest {
  protected:
    // Each test gets a cache of its own, so the entry counts start from zero.
    std::shared_ptr<impl::patch_cache> cache = make_patch_cache();
};

TEST_F(PatchCacheTest, AnImageIsDecodedOncePerIndexAndQueue) {
    const Image image = patch_image();
    const Texture first = impl::patch_cache::get_texture(cache, test::stream(), image, 7);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_width(), 5u);
    EXPECT_EQ(first->get_height(), 3u);
    EXPECT_EQ(first->get_desc().pixel_format, TextureDesc::rgba32_float);
    // The image input scales 8-bit samples by 1 / 256.
    EXPECT_EQ(test::download(first).at(0, 0).r, 64.0f / 256.0f);
    EXPECT_EQ(impl::patch_cache::get_texture(cache, test::stream(), image, 7), first);
    EXPECT_EQ(impl::patch_cache::size(cache), 1u);

    const Texture other_index = impl::patch_cache::get_texture(cache, test::stream(), image, 8);
    const Texture other_queue = impl::patch_cache::get_texture(cache, test::stream(1), image, 7);
    ASSERT_TRUE(other_index && other_queue);
    EXPECT_NE(other_index, first);
    EXPECT_NE(other_queue, first);
    // Index 7 and index 8 on the first queue, and index 7 on the second.
    EXPECT_EQ(impl::patch_cache::size(cache), 3u);
}

TEST_F(PatchCacheTest, NothingToDecodeGivesAnEmptyTextureAndNoEntry) {
    const Image no_data = [] {
        auto image = std::make_shared<states::PatchImage>();
        image->key = fnv1a64("dust");
        return image;
    }();
    const Image bad_bytes = patch_image({0x89, 'P', 'N', 'G', 0, 1, 2, 3});
    for (const Image& image : {Image(), no_data, bad_bytes}) {
        EXPECT_FALSE(impl::patch_cache::get_texture(cache, test::stream(), image, 0));
    }
    EXPECT_EQ(impl::patch_cache::size(cache), 0u);
}

TEST_F(PatchCacheTest, AClearDecodesAgainAndLeavesHeldTexturesAlone) {
    const Image image = patch_image();
    const Texture before = impl::patch_cache::get_texture(cache, test::stream(), image, 0);
    ASSERT_TRUE(before);
    impl::patch_cache::clear(cache);
    EXPECT_EQ(impl::patch_cache::size(cache), 0u);
    const Texture after = impl::patch_cache::get_texture(cache, test::stream(), image, 0);
    ASSERT_TRUE(after);
    // `before` is still held, so its address cannot have been reused for the new texture.
    EXPECT_NE(after, before);
    EXPECT_EQ(test::download(before).at(0, 0).r, 64.0f / 256.0f);
}

TEST_F(PatchCacheTest, TheProcessHasOneCache) {
    EXPECT_EQ(patch_cache_instance(), patch_cache_instance());
    // Both temporaries live until the comparison ends, so different pointers mean different
    // caches.
    EXPECT_NE(make_patch_cache(), make_patch_cache());
}

}  // namespace
}  // namespace talvoren
