// Decoding from memory: the three formats into float RGBA from the top row, everything else
// refused with one line. Reading a file: read once, and OpenCV's inputs alone announced.
#include "tools/render/image_file.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/scratch.h"
#include "tools/render/exr_file.h"

namespace {

using talvoren::render::read_image_from_memory;
using talvoren::render::RgbaImage;

using Rgba = std::array<float, 4>;

// Throws when the encoder reports failure, so a case never carries empty bytes. The call sits
// outside reason_of, so such a failure ends the test and is not taken for a refusal by the reader.
std::vector<unsigned char> encoded(const std::string& extension, const cv::Mat& image) {
    std::vector<unsigned char> bytes;
    if (!cv::imencode(extension, image, bytes)) {
        throw std::runtime_error("the test cannot encode " + extension);
    }
    return bytes;
}

// OpenCV holds colour as BGR(A); these give each pixel's samples in that order.
cv::Mat two_rows(int type, const std::vector<std::vector<double>>& samples) {
    // The width is half the sample count: four samples make a 2x2 image, two make a column of two
    // pixels. The count has to be even, because three samples would give one column and a write to
    // row 2, past the end.
    cv::Mat image(2, static_cast<int>(samples.size()) / 2, type);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int y = static_cast<int>(i) / image.cols;
        const int x = static_cast<int>(i) % image.cols;
        for (std::size_t c = 0; c < samples[i].size(); ++c) {
            // Channels lie interleaved within a row, so with four channels sample 2 of the pixel
            // at x = 1 is element 1 * 4 + 2 = 6.
            const int index = x * image.channels() + static_cast<int>(c);
            // The pointer type decides how far each index steps, so it must match the depth. The
            // default branch writes floats and fits only CV_32F; a type of another depth needs its
            // own case.
            switch (image.depth()) {
                case CV_8U:
                    image.ptr<unsigned char>(y)[index] = static_cast<unsigned char>(samples[i][c]);
                    break;
                case CV_16U:
                    image.ptr<unsigned short>(y)[index] =
                        static_cast<unsigned short>(samples[i][c]);
                    break;
                default:
                    image.ptr<float>(y)[index] = static_cast<float>(samples[i][c]);
                    break;
            }
        }
    }
    return image;
}

// Gives the message of the refusal, or an empty string when the bytes decode, which the size limit
// test relies on. An exception that is not a runtime_error passes through and fails the test.
std::string reason_of(std::span<const unsigned char> bytes, int max_side) {
    try {
        read_image_from_memory(bytes, max_side);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

TEST(ReadImageFromMemory, DecodesEachFormatToRgbaFromTheTopRow) {
    struct Case {
        std::string name;
        std::vector<unsigned char> bytes;
        std::vector<Rgba> expected;  // row by row from the top
    };
    ::setenv("OPENCV_IO_ENABLE_OPENEXR", "1", 0);
    // OpenCV's OpenEXR codec is off unless the variable set above is there, so that line has to
    // run before this list encodes its .exr case. Integer samples are expected divided by the
    // largest value of their depth, as 51 / 255 = 0.2 and 13107 / 65535 = 0.2, while float samples
    // keep values below 0 and above 1. Colour is expected turned from BGR to RGB, grey repeated in
    // all three channels, and alpha 1 where the input has none.
    const std::vector<Case> cases = {
        {"8-bit grey PNG",
         encoded(".png", two_rows(CV_8UC1, {{0}, {51}, {204}, {255}})),
         {{0, 0, 0, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}, {1, 1, 1, 1}}},
        {"16-bit colour PNG",
         encoded(".png", two_rows(CV_16UC3, {{1000, 30000, 65535}, {65535, 0, 13107}})),
         {{1, 30000.0f / 65535, 1000.0f / 65535, 1}, {0.2f, 0, 1, 1}}},
        {"8-bit PNG with alpha",
         encoded(".png", two_rows(CV_8UC4, {{10, 20, 30, 40}, {255, 0, 51, 102}})),
         {{30.0f / 255, 20.0f / 255, 10.0f / 255, 40.0f / 255}, {0.2f, 0, 1, 0.4f}}},
        {"float TIFF with alpha",
         encoded(".tiff", two_rows(CV_32FC4, {{0.25, -1.5, 7, 0.5}, {3, 2, 1, 0}})),
         {{7, -1.5f, 0.25f, 0.5f}, {1, 2, 3, 0}}},
        {"float OpenEXR",
         encoded(".exr", two_rows(CV_32FC3, {{0.5, 2, 100}, {8, 4, 0.125}})),
         {{100, 2, 0.5f, 1}, {0.125f, 4, 8, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbaImage image = read_image_from_memory(c.bytes, 8192);
        ASSERT_EQ(image.height, 2);
        // These two checks stop the test before the loop divides by the width or reads past the
        // rows of an image of the wrong size.
        ASSERT_EQ(static_cast<std::size_t>(image.width) * 2, c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // For a width of 2, i = 3 is row 1, column 1, so the pixel starts 4 floats into that
            // row.
            const float* pixel = image.row(static_cast<int>(i) / image.width) +
                                 (static_cast<int>(i) % image.width) * 4;
            for (int channel = 0; channel < 4; ++channel) {
                // The tolerance absorbs the rounding of the division for integer formats. Near 100
                // neighbouring floats lie further apart than 1e-6, so that sample has to match
                // exactly.
                EXPECT_NEAR(pixel[channel], c.expected[i][channel], 1e-6f)
                    << "pixel " << i << " channel " << channel;
            }
        }
    }
}

TEST(ReadImageFromMemory, RefusesWhatIsNotOneOfTheFormatsOrCannotBeDecoded) {
    const std::vector<unsigned char> png = encoded(".png", cv::Mat(16, 16, CV_8UC3, 128));
    const std::string text = "not an image";
    struct Case {
        std::string name;
        std::vector<unsigned char> bytes;
        std::string reason;
    };
    // JPEG and BMP are whole images that OpenCV itself has just encoded, so refusing them shows
    // that being decodable by OpenCV is not enough. The eight signature bytes and the half file
    // are recognised as PNG and fail only at decoding, hence the other reason.
    const std::vector<Case> cases = {
        {"nothing", {}, "not a PNG, TIFF or OpenEXR image"},
        {"text", {text.begin(), text.end()}, "not a PNG, TIFF or OpenEXR image"},
        {"JPEG", encoded(".jpg", cv::Mat(16, 16, CV_8UC3, 128)),
         "not a PNG, TIFF or OpenEXR image"},
        {"BMP", encoded(".bmp", cv::Mat(16, 16, CV_8UC3, 128)), "not a PNG, TIFF or OpenEXR image"},
        {"PNG signature only", {png.begin(), png.begin() + 8}, "cannot be decoded"},
        {"PNG cut in half",
         {png.begin(), png.begin() + static_cast<long>(png.size() / 2)},
         "cannot be decoded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reason = reason_of(c.bytes, 8192);
        // Input that decodes by mistake gives an empty reason, in which nothing is found, so a
        // refusal that never came fails here too.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    }
}

// cv::Mat takes rows before columns, so the first image is 20 wide and 10 high. Each image passes
// 19 on one side only, which tests width and height separately, and the limit is inclusive: 20 is
// accepted.
TEST(ReadImageFromMemory, RefusesAFrameWiderOrTallerThanTheLimit) {
    const std::vector<unsigned char> wide = encoded(".png", cv::Mat(10, 20, CV_8UC1, 7));
    const std::vector<unsigned char> tall = encoded(".png", cv::Mat(20, 10, CV_8UC1, 7));
    for (const std::vector<unsigned char>& bytes : {wide, tall}) {
        EXPECT_NE(reason_of(bytes, 19).find("frame size limit of 19"), std::string::npos);
        EXPECT_EQ(reason_of(bytes, 20), "");
    }
}

// PNG and TIFF go to OpenCV, which the command restarts for; the hook runs after the file was
// read, so a file replaced from within it is not what gets decoded.
TEST(ReadImage, AnnouncesOpenCVInputsAndDecodesTheBytesReadFirst) {
    const talvoren::test::TempFolder folder;
    const auto grey_exr = [](float value) {
        RgbaImage image{1, 1, ofxhost::FramePixels(4)};
        image.pixels[0] = image.pixels[1] = image.pixels[2] = value;
        image.pixels[3] = 1.0f;
        return talvoren::render::encode_exr(image);
    };
    struct Case {
        std::string name;
        std::vector<unsigned char> first;
        std::vector<unsigned char> replacement;
        float first_value;
        int announced;
    };
    // Each replacement is a valid image of the same size, so only the pixel value tells which
    // bytes were decoded: 51 / 255 = 0.2 against 204 / 255 = 0.8. The OpenEXR case expects no
    // announcement, so its replacement should never be written.
    const std::vector<Case> cases = {
        {"in.png", encoded(".png", cv::Mat(1, 1, CV_8UC1, 51)),
         encoded(".png", cv::Mat(1, 1, CV_8UC1, 204)), 0.2f, 1},
        {"in.tif", encoded(".tif", cv::Mat(1, 1, CV_16UC1, 13107)),
         encoded(".tif", cv::Mat(1, 1, CV_16UC1, 52428)), 0.2f, 1},
        {"in.exr", grey_exr(0.25f), grey_exr(4.0f), 0.25f, 0},
    };
    const auto write = [](const std::string& path, const std::vector<unsigned char>& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the reader opens it or the hook returns.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        write(path, c.first);
        int announced = 0;
        const RgbaImage image = talvoren::render::read_image(path, 8192, [&] {
            ++announced;
            write(path, c.replacement);
        });
        EXPECT_EQ(announced, c.announced);
        ASSERT_EQ(image.width, 1);
        ASSERT_EQ(image.height, 1);
        EXPECT_NEAR(image.pixels[0], c.first_value, 1e-6f);
    }
}

}  // namespace
