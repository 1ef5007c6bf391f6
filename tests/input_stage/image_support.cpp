/*
 * Builds RGBA float images on the host and moves them to and from textures on test stream 0.
 * upload() and download() are the two ends of a kernel test, and blank() supplies the zeroed
 * destination between them.
 */
#include "tests/input_stage/image_support.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cudacpu/testing.h"
#include "tests/gpu/gpu_test_support.h"

namespace talvoren::testing {

std::array<float, 4> Image::at(std::uint64_t x, std::uint64_t y) const {
    // Width 4, x = 2, y = 1 gives (1 x 4 + 2) x 4 = 24. Nothing checks the range: x equal to the
    // width lands in the next row.
    const std::size_t i = (y * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void Image::set(std::uint64_t x, std::uint64_t y, const std::array<float, 4>& rgba) {
    const std::size_t i = (y * width + x) * 4;
    for (std::size_t c = 0; c < 4; ++c) {
        pixels[i + c] = rgba[c];
    }
}

Image filled(std::uint64_t width, std::uint64_t height, const std::array<float, 4>& rgba) {
    Image image{width, height, std::vector<float>(width * height * 4)};
    for (std::uint64_t y = 0; y < height; ++y) {
        for (std::uint64_t x = 0; x < width; ++x) {
            image.set(x, y, rgba);
        }
    }
    return image;
}

Image varied(std::uint64_t width, std::uint64_t height) {
    Image image = filled(width, height, {0, 0, 0, 0});
    for (std::uint64_t y = 0; y < height; ++y) {
        for (std::uint64_t x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            image.set(x, y,
                      {0.5f + 0.4f * std::sin(0.7f * fx + 0.3f * fy),
                       0.5f + 0.4f * std::cos(0.45f * fx - 0.8f * fy),
                       0.5f + 0.4f * std::sin(1.3f * fy + 0.2f * fx * fy),
                       0.25f + 0.5f * std::fmod(0.37f * (fx + 2 * fy), 1.0f)});
        }
    }
    return image;
}

void StageTest::SetUp() {
    // The reset comes first, so the test devices are set up on the fresh state.
    cudacpu::testing::reset();
    test::use_test_devices();
}

const void* queue() {
    return test::test_stream(0);
}

// The host pixels are passed as floats whatever the texture's format.
Texture upload(const Image& image, TextureDesc::PixelFormat format) {
    TextureDesc desc;
    desc.width = image.width;
    desc.height = image.height;
    desc.pixel_format = format;
    return TextureHolder::Make(queue(), desc, image.pixels.data());
}

Texture blank(std::uint64_t width, std::uint64_t height) {
    return upload(filled(width, height, {0, 0, 0, 0}));
}

Image download(const Texture& texture) {
    Image image{texture->get_width(), texture->get_height(),
                std::vector<float>(texture->get_width() * texture->get_height() * 4)};
    // Reads four floats per pixel. The check is an EXPECT because gtest's ASSERT macros cannot be
    // used in a function that returns a value, so after a failure the caller still gets an image.
    const Error error =
        texture->get_contents(image.pixels.data(), image.pixels.size() * sizeof(float));
    EXPECT_EQ(error.value(), 0) << error.message();
    return image;
}

}  // namespace talvoren::testing
