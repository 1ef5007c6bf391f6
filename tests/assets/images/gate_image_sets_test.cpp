/*
 * Checks the embedded gate and perforation images, both as one block of memory and set by set.
 * Each of seven formats has six roles, stored format by format with the roles in a fixed order, so
 * the test walks the 42 sets with one running index beside two nested loops. Names, counts, sizes
 * and PNG headers are compared on the way, and the lookup by format and role must land in the same
 * array.
 */
#include "assets/images/gate_image_sets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/assets/images/png_scan.h"

namespace talvoren {
namespace {

TEST(GateImageSets, BlobMemoryHoldsEachPngAlignedAndFollowedByItsLengthWord) {
    const std::span<const unsigned char> data = gate_blob_data();
    std::vector<const ImageBlobSet*> sets;
    for (const ImageBlobSet& set : gate_image_sets()) {
        sets.push_back(&set);
    }
    // Each format has 10 + 10 + 10 + 1 + 10 + 10 = 51 images, and seven formats make 357.
    EXPECT_EQ(test::expect_blob_layout(data, sets), 357u);
    EXPECT_LE(data.size(), 40u * 1000 * 1000);
}

TEST(GateImageSets, EverySetHasItsCountSizeAndChunks) {
    struct Size {
        // Perforation strips have a width of their own but share the height of the frame.
        std::uint32_t frame_w, frame_h, strip_w;
    };
    const std::map<std::string, Size> formats = {
        {"super_8mm_133", {4096, 2254, 1077}},
        {"standard_16mm_137", {4096, 2254, 663}},
        {"super_16mm_166", {4420, 2254, 663}},
        {"ultra_16mm_185", {4096, 2254, 663}},
        {"academy_super_35mm_137", {4096, 2254, 791}},
        {"widescreen_35mm_185", {4096, 1654, 790}},
        {"ultra_panavision_65mm_276", {8400, 2808, 790}},
    };
    const std::vector<std::pair<std::string, std::size_t>> roles = {
        {"gate_neat_normal", 10}, {"gate_neat_sharp", 10},       {"gate_neat_rounded", 10},
        {"gate_empty", 1},        {"perforations_negative", 10}, {"perforations_positive", 10}};
    // The map above sorts its keys by name, so the storage order has to be listed separately.
    const std::vector<std::string> format_order = {"super_8mm_133",
                                                   "standard_16mm_137",
                                                   "super_16mm_166",
                                                   "ultra_16mm_185",
                                                   "academy_super_35mm_137",
                                                   "widescreen_35mm_185",
                                                   "ultra_panavision_65mm_276"};
    const std::vector<std::string> chunk_order = {"IHDR", "pHYs", "iTXt", "IDAT", "IEND"};

    const std::span<const ImageBlobSet> sets = gate_image_sets();
    ASSERT_EQ(sets.size(), 42u);
    std::size_t s = 0;
    for (const std::string& format : format_order) {
        const Size size = formats.at(format);
        for (const auto& [role, count] : roles) {
            const ImageBlobSet& set = sets[s++];
            // A fatal check, because after one set out of place each later comparison would be
            // made against the wrong format or role.
            ASSERT_EQ(set.name(), format + "_" + role);
            ASSERT_EQ(set.size(), count) << set.name();
            const bool strip = role.rfind("perforations", 0) == 0;
            for (std::size_t i = 0; i < set.size(); ++i) {
                SCOPED_TRACE(set.name() + " " + std::to_string(i));
                const test::PngScan scan = test::scan_png(set[i].data(), set[i].size());
                EXPECT_EQ(scan.chunks, chunk_order);
                EXPECT_TRUE(scan.crcs_match);
                EXPECT_EQ(scan.width, strip ? size.strip_w : size.frame_w);
                EXPECT_EQ(scan.height, size.frame_h);
                EXPECT_EQ(scan.depth, 8);
                // Colour type 6 is RGB with alpha.
                EXPECT_EQ(scan.colour_type, 6);
                EXPECT_EQ(scan.interlace, 0);
            }
        }
    }
    // Format 6 and the last role give 6 * 6 + 5 = 41. Addresses are compared, so the lookup must
    // return the stored set itself and not an equal copy.
    EXPECT_EQ(&gate_image_set(6, gate_formats::Role::perforations_positive), &sets[41]);
}

}  // namespace
}  // namespace talvoren
