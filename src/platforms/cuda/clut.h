#pragma once

#include <cstddef>
#include <cstdint>

#include "src/platforms/cuda/texture_desc.h"

namespace talvoren {

// A colour lookup table on the GPU, held as a texture in one of four layouts.
class CLut {
  public:
    enum Type : std::int32_t {
        lut_1d = 0,
        lut_2d = 1,  // a square image holding a cube
        lut_3d = 2,  // a size x size x size texture
        lut_hald = 3,
    };

    struct Options {
        std::size_t lut_size = 0;
        TextureDesc::PixelFormat pixel_format = TextureDesc::rgba32_float;
    };

    virtual ~CLut() = default;

    // Empty until the table exists.
    virtual const Texture& get_texture() const = 0;
    virtual Texture& get_texture() = 0;
    virtual std::size_t get_lut_size() const = 0;
    virtual Type get_lut_type() const = 0;
    // Channels of the texture; 0 without one.
    virtual std::uint64_t get_channels() const = 0;
};

}  // namespace talvoren
