/*
 * Checks the embedded dust, hair and scratch images at three levels. The first test walks the raw
 * memory that holds all three sets, the second reads each PNG's chunks and header without decoding
 * pixels, and the third decodes each image and looks at its pixels. The last two share
 * expected_sets(), which ties a set to its name, its count and its runs of equally sized images.
 */
#include "assets/images/damage_image_sets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "tests/assets/images/png_scan.h"

namespace talvoren {
namespace {

struct ImageRun {
    // The runs of a set must join without a gap and end at count - 1, because images outside them
    // would go unchecked by the header test. Dust has 0-199, 200-399, 400-599 and 600-799 for its
    // 800 images.
    std::size_t first, last;  // indices, inclusive
    std::uint32_t width, height;
};

struct ExpectedSet {
    const ImageBlobSet* set;
    std::string name;
    std::size_t count;
    std::vector<ImageRun> runs;
};

std::vector<ExpectedSet> expected_sets() {
    return {
        {&dust_patch_images(),
         "dust_patch_images",
         800,
         {{0, 199, 128, 128}, {200, 399, 16, 16}, {400, 599, 32, 32}, {600, 799, 64, 64}}},
        {&hairs_patch_images(),
         "hairs_patch_images",
         600,
         {{0, 199, 128, 128}, {200, 399, 256, 256}, {400, 599, 64, 64}}},
        {&scratches_patch_images(),
         "scratches_patch_images",
         200,
         {{0, 49, 256, 1024}, {50, 99, 64, 128}, {100, 149, 128, 256}, {150, 199, 128, 512}}},
    };
}

TEST(DamageImageSets, BlobMemoryHoldsEachPngAlignedAndFollowedByItsLengthWord) {
    const std::span<const unsigned char> data = damage_blob_data();
    // The order must be that of the blobs in memory: each image is expected to start where the one
    // before it ended, and the last must end at the end of the data. The total is 800 + 600 + 200
    // = 1600.
    const std::vector<const ImageBlobSet*> sets = {&dust_patch_images(), &hairs_patch_images(),
                                                   &scratches_patch_images()};
    EXPECT_EQ(test::expect_blob_layout(data, sets), 1600u);
    // The drawn patches stay about the size the library is meant to carry.
    EXPECT_LE(data.size(), 8u * 1000 * 1000);
}

TEST(DamageImageSets, EverySetHasItsRunsOfRgbImagesWithTheirChunks) {
    const std::vector<std::string> chunk_order = {"IHDR", "tEXt", "IDAT", "IEND"};
    for (const ExpectedSet& expected : expected_sets()) {
        const ImageBlobSet& set = *expected.set;
        EXPECT_EQ(set.name(), expected.name);
        ASSERT_EQ(set.size(), expected.count) << expected.name;
        for (const ImageRun& run : expected.runs) {
            for (std::size_t i = run.first; i <= run.last; ++i) {
                SCOPED_TRACE(expected.name + " " + std::to_string(i));
                const test::PngScan scan = test::scan_png(set[i].data(), set[i].size());
                EXPECT_EQ(scan.chunks, chunk_order);
                EXPECT_TRUE(scan.crcs_match);
                // The blob's size must stop exactly at IEND, so neither padding nor the length
                // word counts as part of the file.
                EXPECT_EQ(scan.end, set[i].size());
                EXPECT_EQ(scan.width, run.width);
                EXPECT_EQ(scan.height, run.height);
                EXPECT_EQ(scan.depth, 8);
                // Colour type 2 is RGB without alpha.
                EXPECT_EQ(scan.colour_type, 2);
                EXPECT_EQ(scan.interlace, 0);
            }
        }
    }
}

// Black is no damage: a patch's outermost pixels are black, so its texture's edge never shows,
// and every patch holds some damage.
TEST(DamageImageSets, EveryPatchHasDamageInsideABlackBorder) {
    for (const ExpectedSet& expected : expected_sets()) {
        for (std::size_t i = 0; i < expected.set->size(); ++i) {
            SCOPED_TRACE(expected.name + " " + std::to_string(i));
            const std::span<const std::uint8_t> png = (*expected.set)[i];
            const cv::Mat image = cv::imdecode(std::vector<std::uint8_t>(png.begin(), png.end()),
                                               cv::IMREAD_UNCHANGED);
            // A failed decode gives an empty image whose type is not CV_8UC3, so the test stops
            // here before a rectangle of negative size is formed from it.
            ASSERT_EQ(image.type(), CV_8UC3);
            const cv::Rect inner(1, 1, image.cols - 2, image.rows - 2);
            // A deep copy is needed because cv::Mat copies share their pixels: blackening the
            // inside would otherwise wipe the damage that the brightness check below looks for.
            // What stays in the copy is the one-pixel frame; a 16x16 patch has its inner 14x14
            // cleared.
            cv::Mat border = image.clone();
            border(inner).setTo(cv::Scalar::all(0));
            // reshape(1) lays the three channels out as one, which countNonZero requires, so a
            // border pixel with a single non-zero channel is caught too.
            EXPECT_EQ(cv::countNonZero(border.reshape(1)), 0);
            double brightest = 0.0;
            cv::minMaxLoc(image.reshape(1), nullptr, &brightest);
            EXPECT_GT(brightest, 64.0);
        }
    }
}

}  // namespace
}  // namespace talvoren
