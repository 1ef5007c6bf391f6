// OpenEXR files as the render command writes and reads them, checked against files opened and
// written with OpenEXR's own API.
#include "tools/render/exr_file.h"

#include <Imath/half.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfThreading.h>
#include <OpenEXR/ImfTiledOutputFile.h>
#include <gtest/gtest.h>
#include <sched.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/scratch.h"
#include "tools/render/image_file.h"
#include "tools/render/output_file.h"

namespace {

using talvoren::render::read_image;
using talvoren::render::read_image_from_memory;
using talvoren::render::RgbaImage;
using talvoren::render::write_image;
using talvoren::test::TempFolder;
using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty vector.
Bytes file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives the message of the refusal, or an empty string when the image is read, so a test can
// compare with "" to say that a file is accepted. An exception that is not a runtime_error passes
// through and fails the test.
std::string reason_of(std::span<const unsigned char> bytes, int max_side) {
    try {
        read_image_from_memory(bytes, max_side);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

// One channel of a test file: its name, its type in the file and its value at each pixel of the
// data window, relative to the window's corner.
struct Channel {
    std::string name;
    Imf::PixelType type;
    // A plain function, so a test can name the same one as the source of a channel and as the
    // expected result.
    float (*value)(int x, int y);
};

// The samples of one channel in the file's type, for OpenEXR to write.
class ChannelBuffer {
  public:
    // Fills one of the three vectors, row by row from the top, and leaves the other two empty. A
    // value for a UINT channel loses its fraction and must not be negative.
    ChannelBuffer(const Channel& channel, int width, int height) : type_(channel.type) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const float v = channel.value(x, y);
                switch (type_) {
                    case Imf::HALF:
                        halves_.push_back(half(v));
                        break;
                    case Imf::UINT:
                        uints_.push_back(static_cast<unsigned>(v));
                        break;
                    default:
                        floats_.push_back(v);
                        break;
                }
            }
        }
    }
    // The pointer leads into the vector that the constructor filled, so it is valid only while
    // this buffer lives.
    const void* data() const {
        return type_ == Imf::HALF   ? static_cast<const void*>(halves_.data())
               : type_ == Imf::UINT ? static_cast<const void*>(uints_.data())
                                    : static_cast<const void*>(floats_.data());
    }

  private:
    Imf::PixelType type_;
    std::vector<half> halves_;
    std::vector<unsigned> uints_;
    std::vector<float> floats_;
};

// Both corners of a window belong to it, as OpenEXR has it. The data window says which pixels are
// stored and may lie partly outside the display window or reach beyond it.
struct FileLayout {
    Imath::Box2i data_window;
    Imath::Box2i display_window;
    Imf::Compression compression = Imf::ZIP_COMPRESSION;
    bool tiled = false;
};

// A file written by OpenEXR itself.
Bytes exr_written_by_openexr(const TempFolder& folder, const FileLayout& layout,
                             const std::vector<Channel>& channels) {
    const std::string path = folder / "made.exr";
    const Imath::Box2i& window = layout.data_window;
    // The maximum is inclusive, hence the 1: a window from -2 to 4 is 7 pixels wide.
    const int width = window.max.x - window.min.x + 1;
    const int height = window.max.y - window.min.y + 1;
    Imf::Header header(layout.display_window, window, 1.0f, Imath::V2f(0, 0), 1.0f,
                       Imf::INCREASING_Y, layout.compression);
    Imf::FrameBuffer frame;
    // The frame holds bare pointers into these buffers, so they must outlive the writing of the
    // pixels below.
    std::vector<ChannelBuffer> buffers;
    buffers.reserve(channels.size());
    for (const Channel& channel : channels) {
        header.channels().insert(channel.name, Imf::Channel(channel.type));
        buffers.emplace_back(channel, width, height);
        // Make takes the address of the window's first pixel and shifts the base itself, so the
        // buffers can start at 0 while OpenEXR addresses pixels by their place in the window.
        frame.insert(channel.name, Imf::Slice::Make(channel.type, buffers.back().data(), window));
    }
    if (layout.tiled) {
        // A window of 21 by 18 pixels gives 3 by 3 tiles of this size, with narrower ones at the
        // right and lower edges.
        header.setTileDescription(Imf::TileDescription(8, 8, Imf::ONE_LEVEL));
        Imf::TiledOutputFile file(path.c_str(), header);
        file.setFrameBuffer(frame);
        file.writeTiles(0, file.numXTiles() - 1, 0, file.numYTiles() - 1);
    } else {
        Imf::OutputFile file(path.c_str(), header);
        file.setFrameBuffer(frame);
        file.writePixels(height);
    }
    // The file object of either branch is gone by now. Its destructor writes the finished table of
    // chunks, so reading the bytes before that would give an incomplete file.
    return file_bytes(path);
}

// A header that declares the window and no pixel data after its table of chunks.
Bytes exr_header_only(const TempFolder& folder, int width, int height) {
    const std::string path = folder / "header.exr";
    Imf::Header header(width, height);
    header.channels().insert("R", Imf::Channel(Imf::HALF));
    { Imf::OutputFile file(path.c_str(), header); }
    // The inner braces have closed the file, so its header and table are on disk before they are
    // read.
    return file_bytes(path);
}

// The second corner is inclusive: box(0, 0, 3, 3) holds 4 by 4 pixels.
Imath::Box2i box(int x0, int y0, int x1, int y1) {
    return {Imath::V2i(x0, y0), Imath::V2i(x1, y1)};
}

// Halves, whole numbers and floats that each type holds exactly.
float red(int x, int y) {
    return 0.25f * x - 2.0f * y;
}
float green(int x, int y) {
    return 64.0f + 0.5f * x * y;
}
float blue(int x, int y) {
    return 0.125f * (x + 3 * y);
}
// Far above the 65504 that a half can hold, so a detour through half would show. In the 6 by 4
// window where the results are compared it stays below 2^24, so float holds it exactly: the last
// pixel is 5000015 + 23757 = 5023772.
float large(int x, int y) {
    return static_cast<float>(1000003 * x + 7919 * y);
}
// Row 0 climbs from a third in steps of 1e-7, which a float tells apart and a half does not. From
// row 1 on the value is near -1e30 or beyond, outside the range of a half.
float fine(int x, int y) {
    return 1.0f / 3.0f + static_cast<float>(x) * 1e-7f - static_cast<float>(y) * 1e30f;
}
float quarter(int, int) {
    return 0.25f;
}
float zero(int, int) {
    return 0.0f;
}

// 32-bit patterns a float channel must keep: NaNs with payloads and sign, the quiet and the
// signalling kind, infinities, zeros, denormals and the extremes.
constexpr std::uint32_t special_bits[] = {
    0x7fc00000u, 0xffc00000u, 0x7fc12345u, 0xffd00badu, 0x7f800001u, 0xff812345u,
    0x7f800000u, 0xff800000u, 0x00000000u, 0x80000000u, 0x00000001u, 0x807fffffu,
    0x7f7fffffu, 0xff7fffffu, 0x00800000u, 0x3f800000u, 0x3eaaaaabu, 0xc2f6e979u,
};

// The file is read twice, by OpenEXR directly and by the command's own reader, so an error that
// the writer and the reader share cannot hide.
TEST(ExrFile, WritesFloatRgbaThatOpenExrReadsAndTheCommandReadsBackBitForBit) {
    TempFolder folder;
    // Rows beyond two 16-row chunks, with an odd width.
    constexpr int width = 37;
    constexpr int height = 35;
    RgbaImage image{width, height, ofxhost::FramePixels(width * height * 4)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        // Every third sample takes the next special pattern. As 3 and 4 have no common factor,
        // these samples move through all four channels: samples 0, 3, 6 and 9 are R, A, B and G.
        // The rest get bits spread over the whole range by the multiplication.
        const std::uint32_t bits = i % 3 == 0 ? special_bits[(i / 3) % std::size(special_bits)]
                                              : static_cast<std::uint32_t>(i * 2654435761u);
        image.pixels[i] = std::bit_cast<float>(bits);
    }
    const std::string path = folder / "out.exr";
    write_image(path, image, std::nullopt);

    Imf::InputFile file(path.c_str());
    const Imf::Header& header = file.header();
    std::vector<std::string> names;
    for (auto channel = header.channels().begin(); channel != header.channels().end(); ++channel) {
        names.emplace_back(channel.name());
        EXPECT_EQ(channel.channel().type, Imf::FLOAT) << channel.name();
        EXPECT_EQ(channel.channel().xSampling, 1);
        EXPECT_EQ(channel.channel().ySampling, 1);
    }
    // OpenEXR keeps channels sorted by name, so this is the order in the file, not the order of
    // the samples in the image.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "G", "R"}));
    EXPECT_EQ(header.dataWindow(), box(0, 0, width - 1, height - 1));
    EXPECT_EQ(header.displayWindow(), box(0, 0, width - 1, height - 1));
    EXPECT_EQ(header.compression(), Imf::ZIP_COMPRESSION);
    EXPECT_EQ(header.lineOrder(), Imf::INCREASING_Y);
    EXPECT_FALSE(header.hasTileDescription());

    // OpenEXR's own reading of the file, into RGBA as the image holds it.
    std::vector<float> read_by_openexr(image.pixels.size());
    Imf::FrameBuffer frame;
    const char* const order[] = {"R", "G", "B", "A"};
    for (int c = 0; c < 4; ++c) {
        // The four slices share one array: each starts at its own channel, steps four floats to
        // the next pixel and a full row of pixels to the next line.
        frame.insert(order[c],
                     Imf::Slice::Make(Imf::FLOAT, read_by_openexr.data() + c, header.dataWindow(),
                                      4 * sizeof(float), 4 * sizeof(float) * width));
    }
    file.setFrameBuffer(frame);
    file.readPixels(0, height - 1);
    // Compared as bytes, because a NaN is unequal to itself and 0 equals -0 when compared as
    // floats.
    EXPECT_EQ(std::memcmp(read_by_openexr.data(), image.pixels.data(),
                          image.pixels.size() * sizeof(float)),
              0);

    const RgbaImage back = read_image(path, 8192);
    ASSERT_EQ(back.width, width);
    ASSERT_EQ(back.height, height);
    ASSERT_EQ(back.pixels.size(), image.pixels.size());
    // Again by bits, one at a time, so a failure names the first sample that differs.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back.pixels[i]),
                  std::bit_cast<std::uint32_t>(image.pixels[i]))
            << "sample " << i;
    }
}

// Each case writes a file with OpenEXR and expects the pixels of its data window, with the
// window's corner at x 0 and y 0 of the image. The functions are exact in the channel types they
// are stored in, so the results are compared without a tolerance.
TEST(ExrFile, ReadsTheDataWindowOfAnyPixelTypeLayoutAndCompression) {
    TempFolder folder;
    struct Case {
        std::string name;
        FileLayout layout;
        std::vector<Channel> channels;
        float (*expected[4])(int x, int y);  // R, G, B, A; null for an alpha of 1
    };
    const std::vector<Case> cases = {
        {"half RGB without alpha, a window off the display's corner, PIZ",
         {box(-2, 3, 4, 5), box(0, 0, 9, 9), Imf::PIZ_COMPRESSION},
         {{"R", Imf::HALF, red}, {"G", Imf::HALF, green}, {"B", Imf::HALF, blue}},
         {red, green, blue, nullptr}},
        {"whole numbers with alpha, uncompressed",
         {box(0, 0, 5, 3), box(0, 0, 5, 3), Imf::NO_COMPRESSION},
         {{"R", Imf::UINT, large},
          {"G", Imf::UINT, large},
          {"B", Imf::UINT, large},
          {"A", Imf::UINT, large}},
         {large, large, large, large}},
        {"float tiles in a window larger than the display, ZIP",
         {box(-5, -4, 15, 13), box(0, 0, 9, 9), Imf::ZIP_COMPRESSION, true},
         {{"B", Imf::FLOAT, blue},
          {"G", Imf::FLOAT, fine},
          {"R", Imf::FLOAT, red},
          {"A", Imf::HALF, quarter},
          {"Z", Imf::FLOAT, large}},
         {red, fine, blue, quarter}},
        {"luminance alone, read as grey",
         {box(10, 10, 14, 12), box(0, 0, 20, 20), Imf::RLE_COMPRESSION},
         {{"Y", Imf::HALF, blue}},
         {blue, blue, blue, nullptr}},
        {"red and green with alpha, blue missing and read as 0",
         {box(0, 0, 3, 3), box(0, 0, 3, 3)},
         {{"R", Imf::HALF, red}, {"G", Imf::HALF, green}, {"A", Imf::HALF, quarter}},
         {red, green, zero, quarter}},
        {"blue alone, with luminance that does not count beside it",
         {box(0, 0, 3, 3), box(0, 0, 3, 3)},
         {{"B", Imf::FLOAT, blue}, {"Y", Imf::HALF, quarter}},
         {zero, zero, blue, nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = exr_written_by_openexr(folder, c.layout, c.channels);
        const RgbaImage image = read_image_from_memory(bytes, 8192);
        const Imath::Box2i& window = c.layout.data_window;
        // Checked first and fatally, since the loops below index rows by the size of the image.
        ASSERT_EQ(image.width, window.max.x - window.min.x + 1);
        ASSERT_EQ(image.height, window.max.y - window.min.y + 1);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                for (int channel = 0; channel < 4; ++channel) {
                    // Both coordinates count from the window's corner, as they did when the
                    // channel was filled. A null entry stands for an alpha the file does not have,
                    // which reads as 1.
                    const float expected = c.expected[channel] ? c.expected[channel](x, y) : 1.0f;
                    ASSERT_EQ(image.row(y)[x * 4 + channel], expected)
                        << "x " << x << " y " << y << " channel " << channel;
                }
            }
        }
    }
}

TEST(ExrFile, RefusesAFileWithoutColourChannels) {
    TempFolder folder;
    const FileLayout layout{box(0, 0, 3, 3), box(0, 0, 3, 3)};
    // Depth alone is no colour, and neither is chroma without the luminance it belongs to, even
    // with an alpha beside it.
    const std::vector<std::vector<Channel>> files = {
        {{"Z", Imf::FLOAT, large}},
        {{"A", Imf::HALF, quarter}, {"RY", Imf::HALF, blue}, {"BY", Imf::HALF, blue}},
    };
    for (const std::vector<Channel>& channels : files) {
        SCOPED_TRACE(channels.front().name + " and " + std::to_string(channels.size() - 1));
        EXPECT_EQ(reason_of(exr_written_by_openexr(folder, layout, channels), 8192),
                  "cannot be decoded: it has no R, G and B channels");
    }
}

// A luminance-chroma file as OpenEXR's RGBA interface writes it from RGBA pixels: Y at full
// resolution, RY and BY at half resolution both ways.
Bytes luminance_chroma_file(const TempFolder& folder, const Imath::Box2i& window,
                            Imf::RgbaChannels channels, const std::vector<Imf::Rgba>& pixels) {
    // The pixels are given row by row from the window's corner, and there must be one for each
    // pixel of the window.
    const std::string path = folder / "yc.exr";
    const int width = window.max.x - window.min.x + 1;
    Imf::Header header(box(0, 0, 9, 9), window);
    {
        Imf::RgbaOutputFile file(path.c_str(), header, channels);
        // Full half precision: by default it rounds Y and chroma further, to compress better.
        file.setYCRounding(10, 10);
        // OpenEXR finds a pixel at base + x + y * width in the coordinates of the window, so the
        // base is moved back until the corner falls on the first element. For a corner at (-4, 2)
        // and a width of 40 the base is 76 elements before the data, and -76 - 4 + 80 = 0.
        file.setFrameBuffer(pixels.data() - window.min.x - std::ptrdiff_t{window.min.y} * width, 1,
                            static_cast<std::size_t>(width));
        file.writePixels(window.max.y - window.min.y + 1);
    }
    return file_bytes(path);
}

// Luminance and chroma are converted back to RGB by the reader, which cannot be exact, so colour
// is compared within a tolerance and alpha exactly.
TEST(ExrFile, ReadsLuminanceAndChromaAsTheRgbWritten) {
    TempFolder folder;
    // A window off the display's corner; chroma sampled two by two takes even corners and sizes.
    const Imath::Box2i window = box(-4, 2, 35, 23);
    const int width = 40;
    const int height = 22;
    struct Case {
        std::string name;
        Imf::RgbaChannels channels;
        Imath::V3f (*colour)(int x, int y);
        // Relative to each sample: Y, RY and BY in half round three times by up to 2^-11; on the
        // ramp, chroma at half resolution is filtered over neighbours of another colour, within a
        // quarter of the 8% the ramp's red changes across one chroma sample.
        float tolerance;
    };
    const std::vector<Case> cases = {
        {"a flat colour with alpha", Imf::WRITE_YCA,
         [](int, int) { return Imath::V3f(0.3f, 0.5f, 0.2f); }, 3.0f / 2048},
        {"a smooth ramp without alpha", Imf::WRITE_YC,
         [](int x, int y) {
             return Imath::V3f(0.25f + 0.01f * x, 0.5f + 0.004f * y, 0.125f + 0.003f * (x + y));
         },
         0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Imf::Rgba> written;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Imath::V3f rgb = c.colour(x, y);
                // The alpha changes with x, so a column that was shifted or mirrored would show
                // even in the flat colour.
                written.emplace_back(rgb.x, rgb.y, rgb.z, 0.5f + 0.01f * x);
            }
        }
        const RgbaImage image = read_image_from_memory(
            luminance_chroma_file(folder, window, c.channels, written), 8192);
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The expected values come from the stored halves, not from the colour function,
                // so the rounding on the way into the file's input does not count as an error.
                const Imf::Rgba& in = written[static_cast<std::size_t>(y) * width + x];
                const float* out = image.row(y) + 4 * x;
                const float rgb[] = {in.r, in.g, in.b};
                for (int channel = 0; channel < 3; ++channel) {
                    // The tolerance scales with the sample: at 0.02, a red of 0.25 may differ by
                    // 0.005.
                    EXPECT_NEAR(out[channel], rgb[channel], c.tolerance * rgb[channel])
                        << "x " << x << " y " << y << " channel " << channel;
                }
                // Alpha is stored at full resolution as a half and takes no part in the
                // conversion, so it must come back exactly, or as 1 when the file has none.
                EXPECT_EQ(out[3], c.channels & Imf::WRITE_A ? float(in.a) : 1.0f)
                    << "x " << x << " y " << y;
            }
        }
    }
}

TEST(ExrFile, RefusesALuminanceChromaWindowOverTheLimitFromTheHeader) {
    TempFolder folder;
    // No pixels written: the file holds the header and a table of chunks pointing at nothing,
    // while its frame would take 7 GB.
    const std::string path = folder / "huge_yc.exr";
    { Imf::RgbaOutputFile file(path.c_str(), 30000, 30000, Imf::WRITE_YC); }
    EXPECT_EQ(reason_of(file_bytes(path), 8192),
              "its declared size exceeds the frame size limit of 8192");

    // One colour for the 20 by 10 pixels of the window used next.
    const std::vector<Imf::Rgba> pixels(20 * 10, Imf::Rgba(0.5f, 0.25f, 0.125f, 1.0f));
    const Bytes wide = luminance_chroma_file(folder, box(-10, 0, 9, 9), Imf::WRITE_YCA, pixels);
    // The longer side is 20, so a limit of 19 refuses the file and a limit of 20 takes it: a side
    // equal to the limit is allowed. The display window is just 10 pixels wide, so it is the data
    // window that counts.
    EXPECT_EQ(reason_of(wide, 19), "its declared size exceeds the frame size limit of 19");
    EXPECT_EQ(reason_of(wide, 20), "");
}

TEST(ExrFile, RefusesAWindowOverTheLimitFromTheHeader) {
    TempFolder folder;
    const std::string over_8192 = "its declared size exceeds the frame size limit of 8192";
    // Its pixels would take 14 GB; the file holds the header and the table of its chunks.
    EXPECT_EQ(reason_of(exr_header_only(folder, 30000, 30000), 8192), over_8192);
    // One side over the limit is enough, however small the other one is, so the sides are checked
    // and not the area.
    EXPECT_EQ(reason_of(exr_header_only(folder, 8193, 1), 8192), over_8192);
    EXPECT_EQ(reason_of(exr_header_only(folder, 1, 8193), 8192), over_8192);

    // One window is 20 by 10 and the other 10 by 20, both with a display window of 6 by 6. The
    // tall one ends at row 24 and still passes a limit of 20, so the size of the window is what
    // counts, not its last coordinate.
    const FileLayout wide{box(-10, 0, 9, 9), box(0, 0, 5, 5)};
    const FileLayout tall{box(0, 5, 9, 24), box(0, 0, 5, 5)};
    for (const FileLayout& layout : {wide, tall}) {
        const Bytes bytes = exr_written_by_openexr(
            folder, layout,
            {{"R", Imf::HALF, red}, {"G", Imf::HALF, green}, {"B", Imf::HALF, blue}});
        EXPECT_EQ(reason_of(bytes, 19), "its declared size exceeds the frame size limit of 19");
        EXPECT_EQ(reason_of(bytes, 20), "");
    }
}

// However a file is broken, the reader must give a single line that starts with the same words, so
// the command can put its own prefix before it.
TEST(ExrFile, ACutOrDamagedFileGivesOneLine) {
    TempFolder folder;
    const Bytes whole = exr_written_by_openexr(
        folder, {box(0, 0, 39, 39), box(0, 0, 39, 39)},
        {{"R", Imf::FLOAT, fine}, {"G", Imf::FLOAT, red}, {"B", Imf::FLOAT, blue}});
    struct Case {
        std::string name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // An OpenEXR file starts with four bytes of signature and four of version, so the first three
    // cuts end after the signature, inside the version and just before the header. The last one
    // lacks a single byte of the whole file.
    for (const std::size_t size : {std::size_t{4}, std::size_t{7}, std::size_t{8}, std::size_t{40},
                                   std::size_t{330}, whole.size() / 2, whole.size() - 1}) {
        cases.push_back({"cut to " + std::to_string(size),
                         Bytes(whole.begin(), whole.begin() + static_cast<long>(size))});
    }
    const std::string text = "garbage after the signature";
    // The signature is kept so that the bytes are still taken for an OpenEXR file and fail in its
    // decoder.
    Bytes garbage(whole.begin(), whole.begin() + 4);
    garbage.insert(garbage.end(), text.begin(), text.end());
    cases.push_back({"garbage after the signature", garbage});
    Bytes damaged = whole;
    // Overwrites 64 bytes in the middle and keeps the length, so the file looks complete until its
    // pixels are unpacked.
    for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 64; ++i) {
        damaged[i] = static_cast<unsigned char>(i * 37);
    }
    cases.push_back({"damaged pixel data", damaged});
    cases.push_back(
        {"chroma at full resolution, which OpenEXR's conversion does not take",
         exr_written_by_openexr(
             folder, {box(0, 0, 3, 3), box(0, 0, 3, 3)},
             {{"Y", Imf::HALF, blue}, {"RY", Imf::HALF, blue}, {"BY", Imf::HALF, blue}})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reason = reason_of(c.bytes, 8192);
        // Searching backwards from position 0 can match only at the start, so this asks for a
        // prefix.
        EXPECT_EQ(reason.rfind("cannot be decoded", 0), 0u) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
        // OpenEXR's name for the nameless stream, which the command's own prefix replaces.
        EXPECT_EQ(reason.find("\"\""), std::string::npos) << reason;
    }
}

TEST(ExrFile, ItsThreadsFollowTheCpusTheProcessMayRunOn) {
    cpu_set_t usable;
    CPU_ZERO(&usable);
    ASSERT_EQ(::sched_getaffinity(0, sizeof(usable), &usable), 0);
    // With only two CPUs the expected count of 2 would come out whether or not the pool followed
    // the restriction.
    if (CPU_COUNT(&usable) < 3) {
        GTEST_SKIP() << "fewer than three CPUs to choose two of";
    }
    // In a fresh run of the test program, whose first EXR starts the pool: a plain fork would
    // inherit this process's pool, and none of its threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child process, which hands back the size of OpenEXR's pool as its exit
    // code. The restriction to two CPUs has to come before the first encoding, as that is what
    // starts the pool.
    EXPECT_EXIT(
        {
            cpu_set_t two;
            CPU_ZERO(&two);
            for (int cpu = 0, chosen = 0; chosen < 2; ++cpu) {
                // Takes the first two CPUs the process may use, whatever their numbers. The loop
                // ends because at least three were counted above.
                if (CPU_ISSET(cpu, &usable)) {
                    CPU_SET(cpu, &two);
                    ++chosen;
                }
            }
            ::sched_setaffinity(0, sizeof(two), &two);
            talvoren::render::encode_exr(RgbaImage{2, 2, ofxhost::FramePixels(16, 0.5f)});
            std::exit(Imf::globalThreadCount());
        },
        ::testing::ExitedWithCode(2), "");
}

// An output file in memory that fails, as a full disk would, at the first write the test picks.
class FailingWriter final : public talvoren::render::OutputFileWriter {
  public:
    using Fails = bool (*)(std::uint64_t offset, std::uint64_t end_so_far);
    // A plain function pointer, so the lambdas in the cases may not capture anything.
    explicit FailingWriter(Fails fails) : fails_(fails) {}

    // Asks the predicate before anything is stored, so a refused write leaves the bytes as they
    // were. The predicate gets the offset of the write and the size of the file so far.
    void write_at(std::uint64_t offset, std::span<const unsigned char> bytes) override {
        if (fails_(offset, bytes_.size())) {
            throw std::runtime_error("output 'out.exr': cannot be written: No space left");
        }
        // A write past the end grows the file, with zeros in any gap, while one inside it replaces
        // what is there. This lets the encoder go back to a place it has left.
        if (offset + bytes.size() > bytes_.size()) {
            bytes_.resize(offset + bytes.size());
        }
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    const std::string& path() const override { return path_; }
    const Bytes& bytes() const { return bytes_; }

  private:
    Fails fails_;
    Bytes bytes_;
    std::string path_ = "out.exr";
};

// Chunks go to the file as they are made: the same bytes as the encoding in memory, and a write
// that fails fails the encoding, also the table of chunks that OpenEXR writes back last from a
// destructor that says nothing.
TEST(ExrFile, EncodesIntoTheFileAsInMemoryAndFailsWithAFailedWrite) {
    // The 35 rows make more than one chunk, and the scattered bits compress badly, so the file
    // grows well past the 2000 bytes that one of the cases counts on.
    RgbaImage image{37, 35, ofxhost::FramePixels(37 * 35 * 4)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = std::bit_cast<float>(static_cast<std::uint32_t>(i * 2654435761u));
    }
    struct Case {
        std::string name;
        FailingWriter::Fails fails;
        // Chooses between the two checks below: equal bytes, or the writer's own error.
        bool fails_encoding;
    };
    // Writes that append start exactly at the end of the file, so an offset below the end means
    // that the encoder has gone back. That picks out the table of chunks: at the very first write
    // both numbers are 0 and it passes.
    const Case cases[] = {
        {"no failure", [](std::uint64_t, std::uint64_t) { return false; }, false},
        {"a chunk", [](std::uint64_t offset, std::uint64_t) { return offset > 2000; }, true},
        {"the table of chunks, written back",
         [](std::uint64_t offset, std::uint64_t end) { return offset < end; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailingWriter file(c.fails);
        if (!c.fails_encoding) {
            talvoren::render::encode_exr(image, file);
            // The encoding in memory serves as the reference, so both ways must give the same
            // bytes.
            EXPECT_EQ(file.bytes(), talvoren::render::encode_exr(image));
            continue;
        }
        try {
            talvoren::render::encode_exr(image, file);
            // Reached only when the encoder returns as if all had been written.
            ADD_FAILURE() << "a failed write went unnoticed";
        } catch (const std::runtime_error& e) {
            // The message must arrive unchanged, without words added by OpenEXR or by the encoder.
            EXPECT_STREQ(e.what(), "output 'out.exr': cannot be written: No space left");
        }
    }
}

}  // namespace
