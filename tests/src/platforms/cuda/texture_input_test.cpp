/*
 * Drives the image and cube inputs on test devices and compares what ends up in the texture with
 * known numbers. Source images are made with OpenCV and encoded in memory, so the decoded values
 * can be worked out from one constant colour. Texture contents are read back as bytes and copied
 * into the channel type of the format under test. Tests of bad input also look at what is left
 * behind: the texture held before, the zeroed sizes, or the count of live arrays.
 */
#include "src/platforms/cuda/texture_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "cudacpu/testing.h"
#include "src/platforms/cuda/clut_cube_input.h"
#include "src/platforms/cuda/texture_holder.h"
#include "tests/src/platforms/cuda/gpu_test_support.h"

namespace talvoren {
namespace {

class TextureInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cudacpu::testing::reset();
        test::use_test_devices();
    }
};

std::vector<std::uint8_t> encoded(const cv::Mat& image, const char* extension) {
    std::vector<std::uint8_t> bytes;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void; a failed encode is reported and the bytes are returned as they are.
    EXPECT_TRUE(cv::imencode(extension, image, bytes));
    return bytes;
}

template <typename T>
std::vector<T> contents(const Texture& texture) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(texture->get_contents(bytes).value(), 0);
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// The first pixel's four channels.
template <typename T>
std::vector<double> first_pixel(const Texture& texture) {
    // Widening to double is exact for the three channel types used here, so one kind of expected
    // list serves them all. at() throws when the contents hold fewer than four values.
    const std::vector<T> values = contents<T>(texture);
    return {static_cast<double>(values.at(0)), static_cast<double>(values.at(1)),
            static_cast<double>(values.at(2)), static_cast<double>(values.at(3))};
}

// One row of the decode table. When error is not 0, the loop compares only the error and the
// missing texture, and type and first go unread.
struct DecodeCase {
    const char* name;
    cv::Mat image;
    const char* extension;
    TextureDesc::PixelFormat format;
    int error;
    std::string message;
    TextureDesc::Type type;
    std::vector<double> first;  // r, g, b, a of the first pixel
};

TEST_F(TextureInputTest, DecodesTheEdgeCases) {
    // OpenCV stores blue first, so red is 60000 here and the expected first pixel starts with
    // 60000, 2000, 1000. The image has no alpha, and the decoder fills in the full 65535.
    cv::Mat bgr16(2, 3, CV_16UC3, cv::Scalar(1000, 2000, 60000));
    // 8-bit input becomes float by division by 256: 64 gives 0.25 and the filled-in alpha 255
    // gives 0.99609375, not 1. In the other direction 0.5 becomes 128. A single row gives a
    // one-dimensional texture, here 5 wide and 1 high, and signed 16-bit pixels are refused.
    const std::vector<DecodeCase> cases{
        {"grey8_to_float",
         cv::Mat(2, 3, CV_8UC1, cv::Scalar(64)),
         ".png",
         TextureDesc::rgba32_float,
         0,
         "",
         TextureDesc::two_d,
         {64.0 / 256, 64.0 / 256, 64.0 / 256, 255.0 / 256}},
        {"rgb16_to_uint16",
         bgr16,
         ".png",
         TextureDesc::rgba16_uint,
         0,
         "",
         TextureDesc::two_d,
         {60000, 2000, 1000, 65535}},
        {"one_row_is_1d",
         cv::Mat(1, 5, CV_8UC3, cv::Scalar(0, 0, 128)),
         ".png",
         TextureDesc::rgba8_uint,
         0,
         "",
         TextureDesc::one_d,
         {128, 0, 0, 255}},
        {"float_to_uint8",
         cv::Mat(2, 2, CV_32FC1, cv::Scalar(0.5)),
         ".tiff",
         TextureDesc::rgba8_uint,
         0,
         "",
         TextureDesc::two_d,
         {128, 128, 128, 255}},
        {"signed16",
         cv::Mat(2, 2, CV_16SC1, cv::Scalar(7)),
         ".tiff",
         TextureDesc::rgba32_float,
         300,
         "Image pixel depth is not supported",
         TextureDesc::two_d,
         {}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextureInput input(test::test_stream(), c.format);
        const Error error = input.load_from_data(encoded(c.image, c.extension));
        ASSERT_EQ(error.value(), c.error) << error.message();
        if (c.error != 0) {
            EXPECT_EQ(error.message(), c.message);
            // The input is new in each round, so a refused image must leave it with no texture at
            // all.
            EXPECT_EQ(input.get_texture(), nullptr);
            continue;
        }
        const Texture& texture = input.get_texture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->get_type(), c.type);
        EXPECT_EQ(texture->get_width(), static_cast<std::uint64_t>(c.image.cols));
        EXPECT_EQ(texture->get_height(), static_cast<std::uint64_t>(c.image.rows));
        EXPECT_EQ(texture->get_pixel_format(), c.format);
        if (c.format == TextureDesc::rgba8_uint) {
            EXPECT_EQ(first_pixel<std::uint8_t>(texture), c.first);
        } else if (c.format == TextureDesc::rgba16_uint) {
            EXPECT_EQ(first_pixel<std::uint16_t>(texture), c.first);
        } else {
            EXPECT_EQ(first_pixel<float>(texture), c.first);
        }
    }
}

TEST_F(TextureInputTest, BytesThatAreNoImageKeepTheTexture) {
    TextureInput input(test::test_stream(), TextureDesc::rgba32_float);
    ASSERT_EQ(
        input.load_from_data(encoded(cv::Mat(2, 2, CV_8UC4, cv::Scalar::all(9)), ".png")).value(),
        0);
    // A copy of the handle, so the comparison at the end asks for the same texture and not merely
    // for equal pixels.
    const Texture before = input.get_texture();
    const char junk[] = "not an image at all";
    EXPECT_EQ(input.load_from_data(junk, sizeof junk).value(), 400);
    EXPECT_EQ(input.get_texture(), before);
}

TEST_F(TextureInputTest, BytesForTheDicomDecoderAreRefusedBeforeIt) {
    // A damaged PNG with "DICM" after the 128-byte preamble, as the fuzzer made it, and the
    // same after OpenEXR's magic number (its decoder is switched off): the DICOM decoder's
    // library asserted on both and aborted the process.
    const std::vector<std::uint8_t> damaged_png{
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x25,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x08, 0x00, 0x00, 0x00, 0x00, 0x57, 0xdd,
        0x52, 0xf8, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x79, 0x9c, 0x63, 0x60, 0xf8,
        0xcf, 0xd0, 0xe0, 0x00, 0x00, 0x05, 0x42, 0x01, 0xc0, 0x70, 0x36, 0x36, 0xd6, 0x00, 0x00,
        0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x44, 0x49, 0x43, 0x4d, 0x60, 0x82};
    std::vector<std::uint8_t> after_exr_magic = damaged_png;
    const std::uint8_t exr_magic[] = {0x76, 0x2f, 0x31, 0x01};
    std::copy(std::begin(exr_magic), std::end(exr_magic), after_exr_magic.begin());
    for (const std::vector<std::uint8_t>& bytes : {damaged_png, after_exr_magic}) {
        std::vector<std::uint8_t> pixels;
        // The sizes start at 1 so that the zero sum below proves the refusal wrote to them.
        std::size_t width = 1;
        std::size_t height = 1;
        std::size_t channels = 1;
        EXPECT_EQ(TextureInput::decode_image(bytes, TextureDesc::rgba32_float, pixels, width,
                                             height, channels)
                      .value(),
                  400);
        EXPECT_EQ(width + height + channels, 0u);
    }
}

TEST_F(TextureInputTest, DecodeImageReturnsTheConvertedPixels) {
    std::vector<std::uint8_t> pixels;
    std::size_t width = 1;
    std::size_t height = 1;
    std::size_t channels = 1;
    const Error error = TextureInput::decode_image(
        encoded(cv::Mat(32, 64, CV_8UC4, cv::Scalar(0, 0, 0, 255)), ".png"),
        TextureDesc::rgba32_float, pixels, width, height, channels);
    ASSERT_EQ(error.value(), 0);
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 32u);
    EXPECT_EQ(channels, 4u);
    // 64 * 32 pixels with 4 channels of 4 bytes each make 32768 bytes.
    EXPECT_EQ(pixels.size(), 32768u);

    // The out-parameters still hold the good result here, so the zeros show that a failed call
    // overwrites earlier sizes.
    EXPECT_EQ(TextureInput::decode_image({1, 2, 3}, TextureDesc::rgba32_float, pixels, width,
                                         height, channels)
                  .value(),
              400);
    EXPECT_EQ(width + height + channels, 0u);
}

TEST_F(TextureInputTest, UnsupportedSlotsSayNotSupportedFormat) {
    TextureInput input(test::test_stream(), TextureDesc::rgba32_float);
    const float cube[4] = {};
    // Four floats are a full cube of edge 1 (1 * 1 * 1 * 4), so the refusal comes from the kind of
    // input and not from the data.
    for (const Error& error : {input.unsupported(), input.load_cube(cube, 1),
                               input.load_cube(std::vector<float>(4), 1)}) {
        EXPECT_EQ(error.value(), 300);
        EXPECT_EQ(error.message(), "Not supported format");
    }
}

TEST_F(TextureInputTest, RawPixelsTakeTheDimensionalityRule) {
    TextureInput input(test::test_stream(), TextureDesc::rgba32_float);
    // 96 floats are four times what a 2 by 3 image needs. The first load takes 24 of them and
    // ignores the rest; as 384 bytes the same data fills 2 * 3 * 4 texels of 16 bytes, and the
    // depth makes the texture three-dimensional.
    const std::vector<float> pixels(2 * 3 * 4 * 4, 0.25f);
    ASSERT_EQ(input.load_from_image(pixels, 2, 3).value(), 0);
    EXPECT_EQ(input.get_texture()->get_type(), TextureDesc::two_d);
    EXPECT_EQ(contents<float>(input.get_texture()), std::vector<float>(2 * 3 * 4, 0.25f));

    std::vector<std::uint8_t> bytes(pixels.size() * sizeof(float));
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    ASSERT_EQ(input.load_from_image(bytes, 2, 3, 4).value(), 0);
    EXPECT_EQ(input.get_texture()->get_type(), TextureDesc::three_d);
    EXPECT_EQ(input.get_texture()->get_depth(), 4u);
}

TEST_F(TextureInputTest, AShortPixelVectorUploadsNothing) {
    TextureInput input(test::test_stream(), TextureDesc::rgba32_float);
    // Taken after the input is built, so the comparison covers just the two loads. Each vector is
    // one element short: 15 floats where 16 are needed, and 127 bytes where 128 are.
    const std::size_t made = cudacpu::testing::live_objects().arrays;
    EXPECT_EQ(input.load_from_image(std::vector<float>(2 * 2 * 4 - 1), 2, 2).value(), 603);
    EXPECT_EQ(input.load_from_image(std::vector<std::uint8_t>(2 * 2 * 2 * 16 - 1), 2, 2, 2).value(),
              603);
    EXPECT_EQ(input.get_texture(), nullptr);
    EXPECT_EQ(cudacpu::testing::live_objects().arrays, made);
}

TEST_F(TextureInputTest, CubeInputLoadsACubeAndKeepsItOnFailure) {
    CLutCubeInput cube(test::test_stream());
    EXPECT_EQ(cube.get_channels(), 0u);
    std::vector<float> values(2 * 2 * 2 * 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // All 32 values differ and are exact in binary, from 0 to 31/32, so a swapped texel or
        // channel would show.
        values[i] = static_cast<float>(i) / 32.0f;
    }
    ASSERT_EQ(cube.load_cube(values, 2).value(), 0);
    EXPECT_EQ(cube.get_lut_size(), 2u);
    EXPECT_EQ(cube.get_lut_type(), CLut::lut_3d);
    EXPECT_EQ(cube.get_channels(), 4u);
    EXPECT_EQ(cube.get_texture()->get_type(), TextureDesc::three_d);
    EXPECT_EQ(contents<float>(cube.get_texture()), values);

    const Texture before = cube.get_texture();
    // Five floats cannot fill an edge of 2, which takes 32, and a null pointer is refused as well.
    // Passing edge 3 with the null would expose a size stored before the check.
    EXPECT_EQ(cube.load_cube(std::vector<float>(5), 2).value(), 300);
    EXPECT_EQ(cube.load_cube(nullptr, 3).value(), 300);
    EXPECT_EQ(cube.get_texture(), before);
    EXPECT_EQ(cube.get_lut_size(), 2u);

    // An edge of 1 still gives a three-dimensional texture, so a cube does not follow the rule
    // that turns a one-row image into a one-dimensional one.
    ASSERT_EQ(cube.load_cube(std::vector<float>(4, 1.0f), 1).value(), 0);
    EXPECT_EQ(cube.get_texture()->get_type(), TextureDesc::three_d);
}

}  // namespace
}  // namespace talvoren
