#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/platforms/cuda/texture_desc.h"

namespace talvoren::test {

// A stream made once for the process (the GPU layer caches device records per stream pointer).
const void* bloom_stream();

struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// A float RGBA image in host memory, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    Image() = default;
    Image(int w, int h, Rgba fill = {});
    Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Uniform random channels in [low, high), alpha 1, from a fixed seed.
Image random_image(int width, int height, float low, float high, unsigned seed);

Texture upload(const Image& image, TextureDesc::PixelFormat format = TextureDesc::rgba32_float);
// An uninitialised texture of that size and format.
Texture blank(int width, int height, TextureDesc::PixelFormat format = TextureDesc::rgba32_float);
Image download(const Texture& texture);

// Kernel names of the launches recorded since the last clear, in order, each with its grid as
// "name gx x gy".
std::vector<std::string> recorded_launches();

// Turns recording on and clears the record (call in SetUp).
void start_recording();

}  // namespace talvoren::test
