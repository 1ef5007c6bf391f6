#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace talvoren {

// Where one embedded PNG lies in its family's blob data: the offset of its first byte and the
// offset of its length word (the PNG's byte count, unsigned 32-bit little-endian).
struct ImageBlob {
    std::uint64_t start;
    std::uint64_t length_word;
};

// An ordered image set that views the library's embedded bytes: nothing is copied or built at
// load, so a set is complete before any static initialiser could read it. An element is handed
// out as the pair (first byte, length word), the length ending with the PNG's IEND chunk.
class ImageBlobSet {
  public:
    constexpr ImageBlobSet(const unsigned char* data, const ImageBlob* blobs, std::size_t count,
                           std::string_view family_key, std::string_view role)
        : data_(data), blobs_(blobs), count_(count), family_key_(family_key), role_(role) {}

    constexpr std::size_t size() const { return count_; }

    // The PNG bytes of element `index`; callers keep `index` below size().
    std::span<const std::uint8_t> operator[](std::size_t index) const {
        const unsigned char* word = data_ + blobs_[index].length_word;
        const std::uint32_t length = std::uint32_t{word[0]} | std::uint32_t{word[1]} << 8 |
                                     std::uint32_t{word[2]} << 16 | std::uint32_t{word[3]} << 24;
        return {data_ + blobs_[index].start, std::uint64_t{length}};
    }

    // The set's name: its family key and role joined by an underscore.
    std::string name() const { return std::string(family_key_) + "_" + std::string(role_); }

  private:
    const unsigned char* data_;
    const ImageBlob* blobs_;
    std::size_t count_;
    std::string_view family_key_;
    std::string_view role_;
};

}  // namespace talvoren
