/*
 * Builds an ImageBlobSet from PNG files made in a test. The constructor packs the files into one
 * buffer, notes where each image and its length word begin, and then creates the set over those
 * two vectors. The struct owns all three, so it must outlive whatever reads through the set.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "assets/images/image_blob_set.h"

namespace talvoren::test {

// An image set over bytes of the test's own, laid out as the library lays its blobs.
struct TestImageSet {
    std::vector<unsigned char> bytes;
    std::vector<ImageBlob> blobs;
    std::unique_ptr<ImageBlobSet> set;

    explicit TestImageSet(const std::vector<std::vector<std::uint8_t>>& files) {
        for (const auto& file : files) {
            // Offsets are rounded up to 16. A 9-byte file at 0 is padded to 12, has its length
            // word at 12 to 15, and the next file starts at 16.
            bytes.resize((bytes.size() + 15) / 16 * 16, 0);
            const std::size_t start = bytes.size();
            bytes.insert(bytes.end(), file.begin(), file.end());
            bytes.resize((bytes.size() + 3) / 4 * 4, 0);
            const std::size_t word = bytes.size();
            for (int b = 0; b < 4; ++b) {
                // The length word is little-endian and holds the file's size without its padding.
                bytes.push_back(static_cast<unsigned char>(file.size() >> (8 * b)));
            }
            blobs.push_back({start, word});
        }
        // Made after the last append, since growing either vector may move its storage and leave
        // the pointers passed here dangling.
        set =
            std::make_unique<ImageBlobSet>(bytes.data(), blobs.data(), blobs.size(), "test", "set");
    }
};

}  // namespace talvoren::test
