// A small file that declares a huge frame is refused by the command's decoders from its header,
// before they allocate the pixels: under an address-space limit far below the frame's size the
// command still fails with the size-limit line, not with a failed allocation.
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/scratch.h"
#include "tests/tools/render/command_run.h"

namespace {

using talvoren::test::CommandLimits;
using talvoren::test::CommandResult;
using talvoren::test::TempFolder;

// The sanitizers reserve more address space than any limit that would catch an allocation.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// Below OpenCV's own default limits (2^20 a side, 2^30 pixels), so only --max-size refuses it.
constexpr std::uint32_t huge_side = 30000;

using Bytes = std::vector<unsigned char>;

void append_big_endian(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

void append_little_endian(Bytes& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// The CRC-32 of PNG chunks (ISO 3309, reflected polynomial 0xEDB88320).
std::uint32_t crc32(const Bytes& bytes, std::size_t from) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xffffffffu;
}

void append_chunk(Bytes& png, const std::string& type, const Bytes& data) {
    append_big_endian(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    append_big_endian(png, crc32(png, start));
}

// A PNG header of a 16-bit RGBA frame (eight bytes a pixel) whose pixel data, an empty zlib
// stream, ends at once.
Bytes huge_png() {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    append_big_endian(header, huge_side);
    append_big_endian(header, huge_side);
    header.insert(header.end(), {16, 6, 0, 0, 0});
    append_chunk(png, "IHDR", header);
    append_chunk(png, "IDAT", {0x78, 0x01, 0x01, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0x01});
    append_chunk(png, "IEND", {});
    return png;
}

// A little-endian TIFF directory of an uncompressed 16-bit grey frame, its one strip missing.
Bytes huge_tiff() {
    Bytes tiff = {'I', 'I', 42, 0};
    append_little_endian(tiff, 8, 4);
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t value;
    };
    constexpr std::uint16_t short_type = 3, long_type = 4;
    const Entry entries[] = {
        {256, long_type, huge_side},                      // width
        {257, long_type, huge_side},                      // height
        {258, short_type, 16},                            // bits per sample
        {259, short_type, 1},                             // no compression
        {262, short_type, 1},                             // black is zero
        {273, long_type, 0},                              // strip offset
        {277, short_type, 1},                             // samples per pixel
        {278, long_type, huge_side},                      // rows per strip
        {279, long_type, huge_side * huge_side * 2 - 1},  // strip bytes (wraps; never read)
    };
    append_little_endian(tiff, std::size(entries), 2);
    for (const Entry& entry : entries) {
        append_little_endian(tiff, entry.tag, 2);
        append_little_endian(tiff, entry.type, 2);
        append_little_endian(tiff, 1, 4);
        append_little_endian(tiff, entry.value, entry.type == short_type ? 2 : 4);
        if (entry.type == short_type) {
            append_little_endian(tiff, 0, 2);
        }
    }
    append_little_endian(tiff, 0, 4);
    return tiff;
}

// An OpenEXR header of a float RGBA frame (sixteen bytes a pixel) followed by its table of
// chunks, which points at no pixel data.
Bytes huge_exr(const std::string& path) {
    Imf::Header header(static_cast<int>(huge_side), static_cast<int>(huge_side));
    for (const char* name : {"R", "G", "B", "A"}) {
        header.channels().insert(name, Imf::Channel(Imf::FLOAT));
    }
    { Imf::OutputFile file(path.c_str(), header); }
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DecoderLimits, AHugeDeclaredFrameIsRefusedFromItsHeader) {
    TempFolder folder;
    TempFolder user_folder;
    talvoren::test::ScopedEnv user_local("TALVOREN_USER_LOCAL", user_folder.path());
    struct Case {
        std::string name;
        Bytes bytes;
    };
    const std::vector<Case> cases = {{"huge.png", huge_png()},
                                     {"huge.tif", huge_tiff()},
                                     {"huge.exr", huge_exr(folder / "made.exr")}};
    CommandLimits limits;
    if (!sanitized) {
        // Half of what the smaller frame's pixels would take.
        limits.address_space = std::uint64_t{huge_side} * huge_side * 2 / 2;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = folder / c.name;
        std::ofstream(input, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        const CommandResult result = talvoren::test::run_command(
            RENDER_COMMAND, {input, folder / "out.exr"}, folder.path(), limits);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_EQ(result.err, "talvoren-render: input '" + input +
                                  "': its declared size exceeds the frame size limit of 8192\n");
        EXPECT_FALSE(std::filesystem::exists(folder / "out.exr"));
    }
}

}  // namespace
