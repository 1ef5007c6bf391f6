#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/platforms/cuda/texture_holder.h"

namespace talvoren::test {

// RGBA float pixels, row by row.
using Pixels = std::vector<float>;

// One stream for the process: the GPU layer caches device records by stream pointer.
const void* chain_queue();

// RGBA 32-bit float textures on chain_queue(), filled from host pixels (zeros when none given).
Texture make_texture(std::uint64_t width, std::uint64_t height, const Pixels& pixels);
Texture make_texture(std::uint64_t width, std::uint64_t height);
Pixels read(const Texture& texture);

// A ramp over red, green and blue with values below 0 and above 1; alpha 1.
Pixels ramp(std::uint64_t width, std::uint64_t height);

// The pixels with `change` applied to red, green and blue.
template <class Change>
Pixels map_rgb(Pixels pixels, Change change) {
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % 4 != 3) {
            pixels[i] = change(pixels[i]);
        }
    }
    return pixels;
}

// Names of the kernels launched since the test began, in launch order.
std::vector<std::string> launched();

// Resets cudacpu around each test and records launches.
class ChainTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace talvoren::test
