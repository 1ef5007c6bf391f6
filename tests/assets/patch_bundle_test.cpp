/*
 * Checks how PatchBundle sorts the images of a set into groups by pixel area and fills short
 * groups up to the largest one. The tests build small sets of tagged PNGs, read the groups back
 * through count() and get(), and use multiset() to turn them into a tally by file index. Two tests
 * replace the decoder with one that counts its calls and fails on purpose, to show when the set is
 * read and when reading stops.
 */
#include "assets/patch_bundle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <new>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <vector>

#include "platform/fnv1a64.h"
#include "tests/assets/images/test_image_set.h"

namespace talvoren {
namespace {

using Files = std::vector<std::vector<std::uint8_t>>;

// An RGB PNG whose first pixel tells the image apart.
std::vector<std::uint8_t> tiny_png(int width, int height, int tag) {
    cv::Mat image(height, width, CV_8UC3, cv::Scalar(0, 0, 0));
    // The tag is split over two bytes, so tag 600 gives 88 and 2 (2 * 256 + 88). This keeps up to
    // 65536 images of one size distinct, which multiset() needs to tell them apart.
    image.at<cv::Vec3b>(0, 0) =
        cv::Vec3b(static_cast<std::uint8_t>(tag % 256), static_cast<std::uint8_t>(tag / 256), 7);
    std::vector<std::uint8_t> png;
    EXPECT_TRUE(cv::imencode(".png", image, png));
    return png;
}

// `count` images of one size, tagged from `first_tag` on, appended to `files`.
void add(Files& files, int count, int width, int height, int first_tag) {
    for (int i = 0; i < count; ++i) {
        files.push_back(tiny_png(width, height, first_tag + i));
    }
}

states::PatchState descriptor(const char* id) {
    states::PatchState state;
    state.id = id;
    return state;
}

// How often each file of the set is held by the group of `area`, by its index in the set.
std::map<std::size_t, int> multiset(const PatchBundle& bundle, std::uint64_t area,
                                    const Files& files) {
    std::map<std::size_t, int> held;
    for (std::uint64_t i = 0; i < bundle.count(area); ++i) {
        const auto& image = bundle.get(area, i);
        // files.size() stands for no match, so a null or unknown image appears in the tally as an
        // extra key and fails the comparison.
        std::size_t index = files.size();
        for (std::size_t f = 0; f < files.size(); ++f) {
            // Compares whole encoded files, so this relies on an image's data being the PNG bytes
            // and not decoded pixels.
            if (image && files[f] == image->data) {
                index = f;
            }
        }
        ++held[index];
    }
    return held;
}

TEST(PatchBundle, ShortGroupsAreFilledWithTheirOwnImagesInSetOrder) {
    Files files;
    add(files, 3, 10, 10, 0);
    add(files, 5, 20, 20, 3);
    const test::TestImageSet set(files);
    // The groups are keyed by area: three images at 10 * 10 = 100 and five at 20 * 20 = 400. The
    // first pass leaves 3 and 5; the second adds files 0 and 1 to the short group, which then
    // holds five, and the full group takes no more.
    const PatchBundle bundle(descriptor("dust"), set.set.get(), 0, {0, 1});
    EXPECT_EQ(bundle.max_group_size(), 5u);
    EXPECT_EQ(bundle.passes(), 2u);
    EXPECT_EQ(bundle.keys(), (std::vector<std::uint64_t>{100, 400}));
    EXPECT_EQ(multiset(bundle, 100, files), (std::map<std::size_t, int>{{0, 2}, {1, 2}, {2, 1}}));
    EXPECT_EQ(multiset(bundle, 400, files),
              (std::map<std::size_t, int>{{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
}

TEST(PatchBundle, GroupsAreCappedAndToppedUpOverSeveralPasses) {
    Files files;
    add(files, 600, 4, 4, 0);
    add(files, 100, 8, 8, 600);
    const test::TestImageSet set(files);
    // With no cap given, the limit is 512. The 600 small images are cut to the first 512 in the
    // first pass, and that sets the size the other group is filled up to.
    const PatchBundle bundle(descriptor("dust"), set.set.get(), 0, {});
    EXPECT_EQ(bundle.max_group_size(), 512u);
    EXPECT_EQ(bundle.passes(), 6u);
    std::map<std::size_t, int> first, second;
    for (std::size_t i = 0; i < 512; ++i) {
        first[i] = 1;
    }
    for (std::size_t i = 600; i < 700; ++i) {
        // Five passes give the second group 5 * 100 = 500 images, and the sixth supplies the 12
        // still wanted. Files 600 to 611 are therefore held six times and the rest five: 12 * 6 +
        // 88 * 5 = 512.
        second[i] = i < 612 ? 6 : 5;
    }
    EXPECT_EQ(multiset(bundle, 16, files), first);
    EXPECT_EQ(multiset(bundle, 64, files), second);
}

TEST(PatchBundle, EqualAreasShareAGroupAndIndicesWrap) {
    Files files;
    add(files, 1, 64, 128, 0);
    add(files, 1, 128, 64, 1);
    const test::TestImageSet pair(files);
    const PatchBundle shapes(descriptor("scratches"), pair.set.get(), 0, {});
    // 64 * 128 and 128 * 64 are both 8192, so a group may mix shapes; code that takes an image
    // from it must read that image's own width and height.
    EXPECT_EQ(shapes.keys(), (std::vector<std::uint64_t>{8192}));
    EXPECT_EQ(shapes.count(8192), 2u);

    Files many;
    add(many, 200, 2, 2, 0);
    const test::TestImageSet set(many);
    const PatchBundle bundle(descriptor("dust"), set.set.get(), 0, {});
    ASSERT_EQ(bundle.count(4), 200u);
    // The index wraps at the group's size, 205 % 200 = 5. The check below rules out that the two
    // are equal only because both are null.
    EXPECT_EQ(bundle.get(4, 205), bundle.get(4, 5));
    EXPECT_TRUE(bundle.get(4, 205));
    // An area without a group has count 0 and gives a null image, so there is no size to wrap by.
    EXPECT_FALSE(bundle.get(9, 0));
    EXPECT_EQ(bundle.count(9), 0u);
}

TEST(PatchBundle, ImagesCarryTheTypesKeyTheirSizeAndTag) {
    Files files;
    add(files, 2, 6, 3, 0);
    const test::TestImageSet set(files);
    // The 9 is the tag put on each image, while {0, 1} are the bundle's own tags; neither is
    // derived from the other.
    const PatchBundle bundle(descriptor("hairs"), set.set.get(), 9, {0, 1});
    EXPECT_EQ(bundle.descriptor().id, "hairs");
    EXPECT_EQ(bundle.tags(), (std::vector<std::int32_t>{0, 1}));
    for (std::uint64_t i = 0; i < 2; ++i) {
        const auto& image = bundle.get(18, i);
        ASSERT_TRUE(image);
        // The key is the hash of the type's id, shared by all images of the bundle, so it does not
        // identify a single image.
        EXPECT_EQ(image->key, fnv1a64("hairs"));
        EXPECT_EQ(image->width, 6u);
        EXPECT_EQ(image->height, 3u);
        // Four channels are reported although the files are RGB.
        EXPECT_EQ(image->channels, 4u);
        EXPECT_EQ(image->tag, 9);
    }
    EXPECT_EQ(multiset(bundle, 18, files), (std::map<std::size_t, int>{{0, 1}, {1, 1}}));
}

TEST(PatchBundle, ImagesThatDoNotDecodeAreLeftOut) {
    const std::vector<std::uint8_t> corrupt = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
    Files files;
    add(files, 2, 5, 5, 0);
    files.push_back(corrupt);
    const test::TestImageSet some(files);
    const PatchBundle bundle(descriptor("dust"), some.set.get(), 0, {});
    // The image that fails to decode makes no group of its own and does not count towards the
    // others, so one pass is enough.
    EXPECT_EQ(bundle.keys(), (std::vector<std::uint64_t>{25}));
    EXPECT_EQ(bundle.count(25), 2u);
    EXPECT_EQ(bundle.passes(), 1u);

    const test::TestImageSet none(Files{corrupt, corrupt});
    const PatchBundle empty(descriptor("dust"), none.set.get(), 0, {});
    // With nothing decoded there are no groups at all, and lookups answer as they do for an
    // unknown area.
    EXPECT_TRUE(empty.keys().empty());
    EXPECT_EQ(empty.count(25), 0u);
    EXPECT_FALSE(empty.get(25, 0));
}

// A group left short because its images stop decoding does not keep the set being re-read.
TEST(PatchBundle, ADecoderFailingOnTheSecondPassEndsTheReading) {
    Files files;
    add(files, 3, 10, 10, 0);
    add(files, 5, 20, 20, 3);
    const test::TestImageSet set(files);
    std::atomic<std::size_t> calls{0};
    const PatchImageDecoder first_pass_only = [&](std::span<const std::uint8_t> encoded,
                                                  std::size_t& width, std::size_t& height,
                                                  std::size_t& channels) {
        // The set has 3 + 5 = 8 files, so calls 0 to 7 are the whole first pass and every later
        // call fails. The counter is declared before the bundle because the decoder holds a
        // reference to it.
        if (calls++ >= 8) {
            width = height = channels = 0;
            return Error(make_error_code(400), "out of memory");
        }
        return decode_patch_image(encoded, width, height, channels);
    };
    const PatchBundle bundle(descriptor("dust"), set.set.get(), 0, {}, 512, first_pass_only);
    // The second pass is counted but adds nothing, so reading ends with the short group at 3
    // instead of 5.
    EXPECT_EQ(bundle.passes(), 2u);
    EXPECT_EQ(bundle.count(100), 3u);
    EXPECT_EQ(bundle.count(400), 5u);
}

// A host describing the plug-in reads the descriptors only; the set is read when the groups are
// first needed, and a read that throws leaves nothing half made for the next one.
TEST(PatchBundle, TheSetIsReadOnFirstUseOfTheGroups) {
    Files files;
    add(files, 2, 4, 4, 0);
    const test::TestImageSet set(files);
    std::atomic<std::size_t> calls{0};
    const PatchImageDecoder throws_once = [&](std::span<const std::uint8_t> encoded,
                                              std::size_t& width, std::size_t& height,
                                              std::size_t& channels) {
        // The atomic increment makes exactly one call throw, even if calls were to come from
        // several threads.
        if (calls++ == 0) {
            throw std::bad_alloc();
        }
        return decode_patch_image(encoded, width, height, channels);
    };
    const PatchBundle bundle(descriptor("dust"), set.set.get(), 0, {0}, 512, throws_once);
    EXPECT_EQ(bundle.descriptor().id, "dust");
    EXPECT_EQ(bundle.tags(), (std::vector<std::int32_t>{0}));
    // Neither accessor above may touch the decoder. This has to be checked before keys(), which
    // starts the reading.
    EXPECT_EQ(calls, 0u);
    EXPECT_THROW(bundle.keys(), std::bad_alloc);
    EXPECT_EQ(bundle.keys(), (std::vector<std::uint64_t>{16}));
    EXPECT_EQ(bundle.count(16), 2u);
    // The attempt that threw leaves no trace here: the retry starts over and counts as the first
    // pass.
    EXPECT_EQ(bundle.passes(), 1u);
    // Two calls belong to the attempt that threw and two to the retry. count() and passes() reuse
    // the groups already made and decode nothing.
    EXPECT_EQ(calls, 4u);
}

}  // namespace
}  // namespace talvoren
