/*
 * Checks the bundles that PatchRepository makes from the embedded damage images. A bundle is
 * fetched by the hash of its type's id, and its groups are then read by pixel area. The first test
 * covers the shape of all three bundles, the second every image of one of them.
 */
#include "assets/patch_repository.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/fnv1a64.h"

namespace talvoren {
namespace {

// The bundles of the embedded images: one group per run of a set, each read in one pass.
TEST(PatchRepository, BundlesGroupTheEmbeddedImagesByArea) {
    struct Expected {
        const char* id;
        std::vector<std::uint64_t> keys;
        std::uint64_t per_group;
    };
    const Expected expected[] = {
        {"dust", {256, 1024, 4096, 16384}, 200},
        {"hairs", {4096, 16384, 65536}, 200},
        {"scratches", {8192, 32768, 65536, 262144}, 50},
    };
    const PatchRepository& repository = PatchRepository::instance();
    for (const Expected& type : expected) {
        SCOPED_TRACE(type.id);
        const auto& bundle = repository.get(fnv1a64(type.id));
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->descriptor().id, type.id);
        EXPECT_EQ(bundle->keys(), type.keys);
        for (std::uint64_t key : type.keys) {
            EXPECT_EQ(bundle->count(key), type.per_group) << key;
        }
        EXPECT_EQ(bundle->max_group_size(), type.per_group);
        // One pass suffices because the runs of a set are equally long. A run of another length
        // would call for filling passes and change this number.
        EXPECT_EQ(bundle->passes(), 1u);
    }
}

TEST(PatchRepository, HairImagesCarryTheHairsKeyFourChannelsAndTagZero) {
    const auto& bundle = PatchRepository::instance().get(fnv1a64("hairs"));
    ASSERT_TRUE(bundle);
    for (std::uint64_t key : bundle->keys()) {
        for (std::uint64_t i = 0; i < bundle->count(key); ++i) {
            const auto& image = bundle->get(key, i);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->key, fnv1a64("hairs"));
            EXPECT_EQ(image->channels, 4u);
            EXPECT_EQ(image->tag, 0);
            // Ties each image to the group it was found in, for instance 64 * 64 = 4096.
            EXPECT_EQ(image->width * image->height, key);
        }
    }
}

}  // namespace
}  // namespace talvoren
