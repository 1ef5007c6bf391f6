#include "tools/render/exr_file.h"

#include <OpenEXR/IexBaseExc.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfThreading.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>

#include "tools/render/exr_memory_stream.h"
#include "tools/render/usable_cpus.h"

namespace talvoren::render {
namespace {

constexpr const char* colour_channels[] = {"R", "G", "B"};
constexpr std::size_t pixel_bytes = 4 * sizeof(float);

// OpenEXR compresses and decompresses its chunks on its global pool.
void start_thread_pool() {
    static std::once_flag started;
    std::call_once(started, [] { Imf::setGlobalThreadCount(usable_cpus()); });
}

// The version field follows the four bytes of the magic number, little-endian.
int version_field(std::span<const unsigned char> bytes) {
    if (bytes.size() < 8) {
        throw std::runtime_error("cannot be decoded: the header is cut short");
    }
    return static_cast<int>(
        static_cast<std::uint32_t>(bytes[4]) | static_cast<std::uint32_t>(bytes[5]) << 8 |
        static_cast<std::uint32_t>(bytes[6]) << 16 | static_cast<std::uint32_t>(bytes[7]) << 24);
}

// The frame's size from the header alone, refused before OpenEXR sizes anything by it.
Imath::Box2i checked_data_window(std::span<const unsigned char> bytes, int max_side) {
    int version = version_field(bytes);
    ExrInputMemory stream(bytes);
    stream.seekg(8);
    Imf::Header header;
    header.readFrom(stream, version);
    const Imath::Box2i window = header.dataWindow();
    const std::int64_t width = std::int64_t{window.max.x} - window.min.x + 1;
    const std::int64_t height = std::int64_t{window.max.y} - window.min.y + 1;
    if (width < 1 || height < 1) {
        throw std::runtime_error("cannot be decoded: its data window is empty");
    }
    if (width > max_side || height > max_side) {
        throw std::runtime_error("its declared size exceeds the frame size limit of " +
                                 std::to_string(max_side));
    }
    return window;
}

RgbaImage image_of(const Imath::Box2i& window) {
    const int width = window.max.x - window.min.x + 1;
    const int height = window.max.y - window.min.y + 1;
    return {width, height, ofxhost::FramePixels(static_cast<std::size_t>(width) * height * 4)};
}

// Luminance with chroma at a lower resolution, converted to RGB by OpenEXR with the file's
// chromaticities.
RgbaImage read_luminance_chroma(std::span<const unsigned char> bytes, const Imath::Box2i& window) {
    ExrInputMemory stream(bytes);
    Imf::RgbaInputFile file(stream, Imf::globalThreadCount());
    RgbaImage image = image_of(window);
    std::vector<Imf::Rgba> samples(image.pixels.size() / 4);
    // The frame buffer's origin is the data window's corner, as Slice::Make places it.
    const std::uintptr_t corner =
        static_cast<std::uintptr_t>(std::int64_t{window.min.y} * image.width + window.min.x) *
        sizeof(Imf::Rgba);
    file.setFrameBuffer(
        reinterpret_cast<Imf::Rgba*>(reinterpret_cast<std::uintptr_t>(samples.data()) - corner), 1,
        static_cast<std::size_t>(image.width));
    file.readPixels(window.min.y, window.max.y);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        image.pixels[4 * i + 0] = samples[i].r;
        image.pixels[4 * i + 1] = samples[i].g;
        image.pixels[4 * i + 2] = samples[i].b;
        image.pixels[4 * i + 3] = samples[i].a;
    }
    return image;
}

RgbaImage read_pixels(std::span<const unsigned char> bytes, const Imath::Box2i& window) {
    ExrInputMemory stream(bytes);
    Imf::InputFile file(stream, Imf::globalThreadCount());
    const Imf::ChannelList& channels = file.header().channels();
    // Any of R, G and B makes a colour file; the missing ones read as 0.
    const bool colour = std::any_of(std::begin(colour_channels), std::end(colour_channels),
                                    [&](const char* name) { return channels.findChannel(name); });
    const bool luminance = !colour && channels.findChannel("Y");
    const bool chroma = channels.findChannel("RY") || channels.findChannel("BY");
    if (luminance && chroma) {
        return read_luminance_chroma(bytes, window);
    }
    if (!colour && !luminance) {
        throw std::runtime_error("cannot be decoded: it has no R, G and B channels");
    }

    RgbaImage image = image_of(window);
    const auto slice = [&](int channel, double fill) {
        return Imf::Slice::Make(Imf::FLOAT, image.pixels.data() + channel, window, pixel_bytes,
                                pixel_bytes * static_cast<std::size_t>(image.width), 1, 1, fill);
    };
    Imf::FrameBuffer frame;
    if (colour) {
        for (int c = 0; c < 3; ++c) {
            frame.insert(colour_channels[c], slice(c, 0.0));
        }
    } else {
        frame.insert("Y", slice(0, 0.0));
    }
    frame.insert("A", slice(3, 1.0));
    file.setFrameBuffer(frame);
    file.readPixels(window.min.y, window.max.y);

    if (!colour) {
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            image.pixels[i + 1] = image.pixels[i];
            image.pixels[i + 2] = image.pixels[i];
        }
    }
    return image;
}

// OpenEXR names the stream in its messages, here with an empty name the command's own prefix
// replaces.
std::string reason_of(const Iex::BaseExc& e) {
    std::string text = e.what();
    for (std::size_t at = text.find(" \"\""); at != std::string::npos;
         at = text.find(" \"\"", at)) {
        text.erase(at, 3);
    }
    return text;
}

// Writes the image as encode_exr describes into the stream; throws Iex::BaseExc.
void write_exr(const RgbaImage& image, Imf::OStream& stream) {
    // ZIP: lossless on float bits, read by every tool that takes OpenEXR, and its chunks of
    // 16 rows compress in parallel; the other lossless choice, PIZ, is made for noisy half
    // data and gains little on float.
    Imf::Header header(image.width, image.height, 1.0f, Imath::V2f(0, 0), 1.0f, Imf::INCREASING_Y,
                       Imf::ZIP_COMPRESSION);
    Imf::FrameBuffer frame;
    const char* const names[] = {"R", "G", "B", "A"};
    for (int c = 0; c < 4; ++c) {
        header.channels().insert(names[c], Imf::Channel(Imf::FLOAT));
        frame.insert(
            names[c],
            Imf::Slice::Make(Imf::FLOAT, image.pixels.data() + c, header.dataWindow(), pixel_bytes,
                             pixel_bytes * static_cast<std::size_t>(image.width)));
    }
    Imf::OutputFile file(stream, header, Imf::globalThreadCount());
    file.setFrameBuffer(frame);
    file.writePixels(image.height);
}

}  // namespace

RgbaImage decode_exr(std::span<const unsigned char> bytes, int max_side) {
    start_thread_pool();
    try {
        return read_pixels(bytes, checked_data_window(bytes, max_side));
    } catch (const Iex::BaseExc& e) {
        throw std::runtime_error("cannot be decoded: " + reason_of(e));
    }
}

std::vector<unsigned char> encode_exr(const RgbaImage& image) {
    start_thread_pool();
    try {
        // OpenEXR stores a chunk that does not compress as it is, so the file stays within
        // the raw samples and a little room for the header and the table of chunks.
        ExrOutputMemory stream(image.pixels.size() * sizeof(float) + (1u << 20));
        write_exr(image, stream);
        return stream.take_bytes();
    } catch (const Iex::BaseExc& e) {
        throw std::runtime_error("cannot be encoded: " + reason_of(e));
    }
}

void encode_exr(const RgbaImage& image, OutputFileWriter& file) {
    start_thread_pool();
    ExrOutputFile stream(file);
    try {
        write_exr(image, stream);
    } catch (const Iex::BaseExc& e) {
        if (!stream.failure()) {
            throw std::runtime_error("output '" + file.path() +
                                     "': cannot be encoded: " + reason_of(e));
        }
    }
    // Also where the table of chunks, written last, failed without a word from OpenEXR.
    if (stream.failure()) {
        throw std::runtime_error(*stream.failure());
    }
}

}  // namespace talvoren::render
