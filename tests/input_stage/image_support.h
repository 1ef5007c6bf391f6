#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "src/platforms/cuda/texture_holder.h"

namespace talvoren::testing {

// RGBA pixels as floats, row after row.
struct Image {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::vector<float> pixels;

    std::array<float, 4> at(std::uint64_t x, std::uint64_t y) const;
    void set(std::uint64_t x, std::uint64_t y, const std::array<float, 4>& rgba);
};

Image filled(std::uint64_t width, std::uint64_t height, const std::array<float, 4>& rgba);
// Different in every pixel and channel, within 0..1.
Image varied(std::uint64_t width, std::uint64_t height);

// A 2D float texture of the image on the test stream.
Texture upload(const Image& image, TextureDesc::PixelFormat format = TextureDesc::rgba32_float);
Texture blank(std::uint64_t width, std::uint64_t height);
Image download(const Texture& texture);

const void* queue();

// Each test starts on a fresh cudacpu with the test devices.
class StageTest : public ::testing::Test {
  protected:
    void SetUp() override;
};

}  // namespace talvoren::testing
