#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "assets/images/image_blob_set.h"

namespace talvoren::test {

inline std::uint32_t big_endian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

inline std::uint32_t little_endian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

struct PngScan {
    std::vector<std::string> chunks;
    std::uint32_t width = 0, height = 0;
    std::uint8_t depth = 0, colour_type = 0, interlace = 0;
    bool crcs_match = true;
    std::size_t end = 0;  // offset just past IEND, 0 when none was found
};

// Walks a PNG's chunks from its signature to IEND, checking each chunk's CRC.
inline PngScan scan_png(const std::uint8_t* data, std::size_t available) {
    static const std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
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

// Checks that `data` holds the sets' PNGs one after another, each on a 16-byte boundary, ending
// at its IEND, zero-padded to 4 bytes, followed by its length word and zeros up to the next
// boundary; returns how many images it walked.
inline std::size_t expect_blob_layout(std::span<const unsigned char> data,
                                      const std::vector<const ImageBlobSet*>& sets) {
    std::size_t expected_start = 0;
    std::size_t images = 0;
    for (const ImageBlobSet* set : sets) {
        for (std::size_t i = 0; i < set->size(); ++i, ++images) {
            const std::span<const std::uint8_t> png = (*set)[i];
            SCOPED_TRACE(set->name() + " " + std::to_string(i));
            const std::size_t start = static_cast<std::size_t>(png.data() - data.data());
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(png.data()) % 16, 0u);
            // Blobs follow one another: the previous one's length word is padded to 16 bytes.
            EXPECT_EQ(start, expected_start);
            if (start != expected_start) {
                return images;
            }
            const PngScan scan = scan_png(png.data(), data.size() - start);
            EXPECT_EQ(scan.end, png.size()) << "the length word ends the file at IEND";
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
    EXPECT_EQ(expected_start, data.size());
    return images;
}

}  // namespace talvoren::test
