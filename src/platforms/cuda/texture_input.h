#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/error.h"
#include "src/platforms/cuda/command.h"
#include "src/platforms/cuda/texture_desc.h"

namespace talvoren {

// What turns image data into a texture.
class TextureIO {
  public:
    virtual ~TextureIO() = default;
};

namespace impl {

class TextureInput : public Command {
  public:
    TextureInput(const void* command_queue, TextureDesc::PixelFormat pixel_format)
        : Command(command_queue, true), pixel_format(pixel_format) {}

    Texture texture;
    const TextureDesc::PixelFormat pixel_format;
};

}  // namespace impl

// Images decoded into textures, and raw pixels uploaded as textures. Every image becomes four
// channels in the element type of the pixel format given at construction: 8-bit for rgba8_uint,
// 16-bit for rgba16_uint and 32-bit floats for every other format, scaled by the image's depth
// (an 8-bit value v becomes v / 256 in a float texture). Raw pixels are laid out as the texture
// copies them (texture_holder.h): 16 bytes per pixel for the float formats. A texture is 3D for
// a depth of 2 or more, else 1D for a height of 1, else 2D.
//
// Nothing is thrown. Results: Error 0 on success; 300 for an image the conversion does not take
// or no texture; 400 with the reason when decoding or making the texture fails; 603 for a pixel
// vector too short for the extent. A failed load keeps the previous texture.
//
// The pixel vectors of the first kind hold 32-bit floats, those of the second kind bytes; each
// passes its data as it is. Uploads are done when a load returns.
class TextureInput : public TextureIO {
  public:
    TextureInput(const void* command_queue, TextureDesc::PixelFormat pixel_format);
    ~TextureInput() override;

    // Empty before a load.
    virtual const Texture& get_texture() const;
    virtual Texture& get_texture();
    virtual Error load_from_data(const char* data, std::size_t length);
    virtual Error load_from_data(const std::vector<std::uint8_t>& encoded);
    // decode_image with this object's pixel format.
    virtual Error decode(const std::vector<std::uint8_t>& encoded,
                         std::vector<std::uint8_t>& pixels, std::size_t& width, std::size_t& height,
                         std::size_t& channels);
    // Error 300 with no message of its own.
    virtual Error unsupported();
    // Error 300 here; the cube input answers it.
    virtual Error load_cube(const void* data, std::size_t size);
    virtual Error load_from_image(const void* pixels, std::size_t width, std::size_t height);
    virtual Error load_from_image(const void* pixels, std::size_t width, std::size_t height,
                                  std::size_t depth);
    // Error 300 here; the cube input answers it.
    virtual Error load_cube(const std::vector<float>& pixels, std::size_t size);
    virtual Error load_from_image(const std::vector<float>& pixels, std::size_t width,
                                  std::size_t height);
    virtual Error load_from_image(const std::vector<std::uint8_t>& pixels, std::size_t width,
                                  std::size_t height);
    virtual Error load_from_image(const std::vector<std::uint8_t>& pixels, std::size_t width,
                                  std::size_t height, std::size_t depth);

    // Decodes an encoded image (any format the decoder reads) and converts it as above: pixels
    // are its rows from the top, width x height x 4 channels of the format's element type.
    // width, height and channels are 0 unless it succeeds.
    static Error decode_image(const std::vector<std::uint8_t>& encoded,
                              TextureDesc::PixelFormat format, std::vector<std::uint8_t>& pixels,
                              std::size_t& width, std::size_t& height, std::size_t& channels);

  protected:
    // Uploads width x height x depth pixels as a texture of `type`.
    Error upload(const void* pixels, std::size_t width, std::size_t height, std::size_t depth,
                 TextureDesc::Type type);

  private:
    Error load_vector(const void* data, std::size_t bytes, std::size_t width, std::size_t height,
                      std::size_t depth);

    std::shared_ptr<impl::TextureInput> impl_;
};

}  // namespace talvoren
