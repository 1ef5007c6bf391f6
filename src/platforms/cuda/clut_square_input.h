#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/platforms/cuda/clut.h"
#include "src/platforms/cuda/texture_input.h"

namespace talvoren {

// A 2D LUT from a square LUT image (side level^3 holding a cube of level^2 points per axis),
// loaded as rgba32_float through the TextureInput operations. Each successful load, through any
// of them, sets the LUT size from the image's width: round(width^(1/3)) squared (512 gives 64).
class CLutSquareInput : public CLut, public TextureInput {
  public:
    explicit CLutSquareInput(const void* command_queue);

    const Texture& get_texture() const override;
    Texture& get_texture() override;
    std::size_t get_lut_size() const override;
    Type get_lut_type() const override;
    std::uint64_t get_channels() const override;

    using TextureInput::load_from_data;
    using TextureInput::load_from_image;
    Error load_from_data(const char* data, std::size_t length) override;
    Error load_from_data(const std::vector<std::uint8_t>& encoded) override;
    Error load_from_image(const void* pixels, std::size_t width, std::size_t height,
                          std::size_t depth) override;
    Error load_from_image(const std::vector<float>& pixels, std::size_t width,
                          std::size_t height) override;
    Error load_from_image(const std::vector<std::uint8_t>& pixels, std::size_t width,
                          std::size_t height) override;
    Error load_from_image(const std::vector<std::uint8_t>& pixels, std::size_t width,
                          std::size_t height, std::size_t depth) override;

  private:
    Error sized(Error loaded);

    std::size_t lut_size_ = 0;
};

}  // namespace talvoren
