#include "assets/images/gate_image_sets.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace talvoren {
namespace {

std::uint32_t big_endian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

std::uint32_t little_endian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

const std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct PngScan {
    std::vector<std::string> chunks;
    std::uint32_t width = 0, height = 0;
    std::uint8_t depth = 0, colour_type = 0, interlace = 0;
    bool crcs_match = true;
    std::size_t end = 0;  // offset just past IEND, 0 when none was found
};

// Walks a PNG's chunks from its signature to IEND, checking each chunk's CRC.
PngScan scan_png(const std::uint8_t* data, std::size_t available) {
    PngScan scan;
    if (available < 8 || std::memcmp(data, png_signature, 8) != 0) {
        return scan;
    }
    std::size_t pos = 8;
    while (pos + 12 <= available) {
        const std::uint32_t length = big_endian(data + pos);
        if (length > available - pos - 12) {
            return scan;
        }
        const std::string type(reinterpret_cast<const char*>(data + pos + 4), 4);
        scan.chunks.push_back(type);
        const auto crc = crc32(0L, data + pos + 4, static_cast<uInt>(length + 4));
        scan.crcs_match = scan.crcs_match && crc == big_endian(data + pos + 8 + length);
        if (type == "IHDR" && length == 13) {
            scan.width = big_endian(data + pos + 8);
            scan.height = big_endian(data + pos + 12);
            scan.depth = data[pos + 16];
            scan.colour_type = data[pos + 17];
            scan.interlace = data[pos + 20];
        }
        pos += 12 + length;
        if (type == "IEND") {
            scan.end = pos;
            return scan;
        }
    }
    return scan;
}

TEST(GateImageSets, BlobMemoryHoldsEachPngAlignedAndFollowedByItsLengthWord) {
    const std::span<const unsigned char> data = gate_blob_data();
    std::size_t expected_start = 0;
    std::size_t images = 0;
    for (const ImageBlobSet& set : gate_image_sets()) {
        for (std::size_t i = 0; i < set.size(); ++i, ++images) {
            const std::span<const std::uint8_t> png = set[i];
            SCOPED_TRACE(set.name() + " " + std::to_string(i));
            const std::size_t start = static_cast<std::size_t>(png.data() - data.data());
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(png.data()) % 16, 0u);
            // Blobs follow one another: the previous one's length word is padded to 16 bytes.
            ASSERT_EQ(start, expected_start);
            const PngScan scan = scan_png(png.data(), data.size() - start);
            ASSERT_EQ(scan.end, png.size()) << "the length word ends the file at IEND";
            const std::size_t word = (png.size() + 3) / 4 * 4;
            for (std::size_t pad = png.size(); pad < word; ++pad) {
                EXPECT_EQ(png.data()[pad], 0u);
            }
            EXPECT_EQ(little_endian(png.data() + word), png.size());
            const std::size_t next = (start + word + 4 + 15) / 16 * 16;
            for (std::size_t pad = start + word + 4; pad < next; ++pad) {
                EXPECT_EQ(data[pad], 0u);
            }
            expected_start = next;
        }
    }
    EXPECT_EQ(images, 357u);
    EXPECT_EQ(expected_start, data.size());
    EXPECT_LE(data.size(), 40u * 1000 * 1000);
}

TEST(GateImageSets, EverySetHasItsCountSizeAndChunks) {
    struct Size {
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
            ASSERT_EQ(set.name(), format + "_" + role);
            ASSERT_EQ(set.size(), count) << set.name();
            const bool strip = role.rfind("perforations", 0) == 0;
            for (std::size_t i = 0; i < set.size(); ++i) {
                SCOPED_TRACE(set.name() + " " + std::to_string(i));
                const PngScan scan = scan_png(set[i].data(), set[i].size());
                EXPECT_EQ(scan.chunks, chunk_order);
                EXPECT_TRUE(scan.crcs_match);
                EXPECT_EQ(scan.width, strip ? size.strip_w : size.frame_w);
                EXPECT_EQ(scan.height, size.frame_h);
                EXPECT_EQ(scan.depth, 8);
                EXPECT_EQ(scan.colour_type, 6);
                EXPECT_EQ(scan.interlace, 0);
            }
        }
    }
    EXPECT_EQ(&gate_image_set(6, gate_formats::Role::perforations_positive), &sets[41]);
}

}  // namespace
}  // namespace talvoren
