/*
 * Lets OpenEXR read from a span, write into a growing vector, or write through to an
 * OutputFileWriter. Each stream keeps its own 64-bit position, which a seek sets unchecked. Both
 * ways of reading go through take, which checks the bounds and moves the position on.
 */
#include "tools/render/exr_memory_stream.h"

#include <OpenEXR/IexBaseExc.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace talvoren::render {

// Nameless: the command names the file in its own message.
ExrInputMemory::ExrInputMemory(std::span<const unsigned char> bytes)
    : Imf::IStream(""), bytes_(bytes) {}

// OpenEXR may then call readMemoryMapped, which hands out pointers into the span itself, so the
// bytes must outlive the stream.
bool ExrInputMemory::isMemoryMapped() const {
    return true;
}

char* ExrInputMemory::readMemoryMapped(int n) {
    // OpenEXR only reads through the pointer; its interface is not const.
    return const_cast<char*>(reinterpret_cast<const char*>(take(n)));
}

// False means that this read ended exactly at the last byte, not that it failed: a short read
// throws in take.
bool ExrInputMemory::read(char c[], int n) {
    std::memcpy(c, take(n), static_cast<std::size_t>(n));
    return position_ < bytes_.size();
}

std::uint64_t ExrInputMemory::tellg() {
    return position_;
}

void ExrInputMemory::seekg(std::uint64_t pos) {
    // Past the end is allowed, as for a file; the next read fails.
    position_ = pos;
}

const unsigned char* ExrInputMemory::take(int n) {
    // The position is compared first, since the unsigned subtraction would wrap after a seek past
    // the end.
    if (n < 0 || position_ > bytes_.size() ||
        static_cast<std::uint64_t>(n) > bytes_.size() - position_) {
        throw IEX_NAMESPACE::InputExc("Unexpected end of file.");
    }
    const unsigned char* start = bytes_.data() + position_;
    position_ += static_cast<std::uint64_t>(n);
    return start;
}

ExrOutputMemory::ExrOutputMemory(std::size_t expected) : Imf::OStream("") {
    bytes_.reserve(expected);
}

void ExrOutputMemory::write(const char c[], int n) {
    const std::size_t start = static_cast<std::size_t>(position_);
    const std::size_t count = static_cast<std::size_t>(std::max(n, 0));
    if (start > bytes_.size()) {
        bytes_.resize(start);
    }
    // Over what is there already (the offsets filled in later), then appended.
    const std::size_t over = std::min(count, bytes_.size() - start);
    std::copy_n(c, over, bytes_.begin() + static_cast<std::ptrdiff_t>(start));
    // With 100 bytes held and the position at 96, a write of 8 overwrites four bytes and appends
    // four.
    bytes_.insert(bytes_.end(), c + over, c + count);
    position_ = start + count;
}

std::vector<unsigned char> ExrOutputMemory::take_bytes() {
    position_ = 0;
    return std::move(bytes_);
}

std::uint64_t ExrOutputMemory::tellp() {
    return position_;
}

void ExrOutputMemory::seekp(std::uint64_t pos) {
    position_ = pos;
}

ExrOutputFile::ExrOutputFile(OutputFileWriter& file) : Imf::OStream(""), file_(file) {}

void ExrOutputFile::write(const char c[], int n) {
    const std::size_t count = static_cast<std::size_t>(std::max(n, 0));
    if (!failure_) {
        try {
            file_.write_at(position_, {reinterpret_cast<const unsigned char*>(c), count});
        } catch (const std::runtime_error& e) {
            failure_ = e.what();
        }
    }
    // Advances after a failure too, so that tellp keeps reporting the offsets OpenEXR expects.
    position_ += count;
}

std::uint64_t ExrOutputFile::tellp() {
    return position_;
}

void ExrOutputFile::seekp(std::uint64_t pos) {
    position_ = pos;
}

}  // namespace talvoren::render
