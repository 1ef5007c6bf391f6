#pragma once

#include <vector>

#include "src/platforms/cuda/texture_holder.h"

namespace talvoren::test {

// A 2D texture of width x height RGBA pixels given as floats, row by row.
Texture make_texture(const void* stream, std::uint64_t width, std::uint64_t height,
                     const std::vector<float>& pixels,
                     TextureDesc::PixelFormat format = TextureDesc::rgba32_float);
Texture make_texture(const void* stream, std::uint64_t width, std::uint64_t height,
                     TextureDesc::PixelFormat format = TextureDesc::rgba32_float);

// The texels of a texture as floats; fails the test on a read error.
std::vector<float> texels_of(const Texture& texture);

// A smooth image with values beyond 0..1 and of both signs, different in every channel.
std::vector<float> ramp(std::uint64_t width, std::uint64_t height);

}  // namespace talvoren::test
