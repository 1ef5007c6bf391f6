/*
 * Moves images between flat float vectors, four floats a pixel, and CUDA textures on a stream the
 * caller names, and generates a test pattern in that form.
 */
#include "tests/kernels/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace talvoren::test {

Texture make_texture(const void* stream, std::uint64_t width, std::uint64_t height,
                     const std::vector<float>& pixels, TextureDesc::PixelFormat format) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.pixel_format = format;
    // An empty vector is passed on as null, which is how the overload without pixels asks for a
    // texture.
    return TextureHolder::Make(stream, desc, pixels.empty() ? nullptr : pixels.data());
}

Texture make_texture(const void* stream, std::uint64_t width, std::uint64_t height,
                     TextureDesc::PixelFormat format) {
    return make_texture(stream, width, height, {}, format);
}

std::vector<float> texels_of(const Texture& texture) {
    std::vector<std::uint8_t> bytes;
    const Error error = texture->get_contents(bytes);
    EXPECT_FALSE(error) << error.message();
    std::vector<float> values(bytes.size() / sizeof(float));
    // Copied, not cast, because the buffer holds bytes and not float objects.
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

// Shares its name with the Image maker in the other fixture: int arguments select that one,
// std::uint64_t arguments this one.
std::vector<float> ramp(std::uint64_t width, std::uint64_t height) {
    std::vector<float> values(width * height * 4);
    for (std::uint64_t y = 0; y < height; ++y) {
        for (std::uint64_t x = 0; x < width; ++x) {
            float* pixel = &values[(y * width + x) * 4];
            const auto fx = static_cast<float>(x);
            const auto fy = static_cast<float>(y);
            // Red passes 1 from x = 7 (1.25); alpha turns negative from row 6 (-0.1).
            pixel[0] = 0.25f * fx - 0.5f;
            pixel[1] = 2.0f * std::sin(0.7f * fx + 0.3f * fy);
            pixel[2] = 0.1f * fx * fy + 1.5f;
            pixel[3] = 0.8f - 0.15f * fy;
        }
    }
    return values;
}

}  // namespace talvoren::test
