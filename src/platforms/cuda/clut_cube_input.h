#pragma once

#include <cstddef>
#include <vector>

#include "platform/error.h"
#include "src/platforms/cuda/clut.h"
#include "src/platforms/cuda/texture_input.h"

namespace talvoren {

// A 3D LUT from raw cube data: size^3 RGBA 32-bit floats, red varying fastest, uploaded as a
// size x size x size rgba32_float texture. Empty until a load succeeds.
class CLutCubeInput : public CLut, private TextureInput {
  public:
    explicit CLutCubeInput(const void* command_queue);

    // Error 0 on success, with the LUT size then `size`. A failed load keeps the previous table
    // and size: Error 300 for a zero size or missing data, 400 with the reason when the texture
    // cannot be made. The data is read while the call runs.
    Error load_cube(const void* data, std::size_t size) override;
    // The same from a vector, which must hold size^3 x 4 floats (Error 300 otherwise).
    Error load_cube(const std::vector<float>& pixels, std::size_t size) override;

    const Texture& get_texture() const override;
    Texture& get_texture() override;
    std::size_t get_lut_size() const override;
    Type get_lut_type() const override;
    std::uint64_t get_channels() const override;

  private:
    std::size_t lut_size_ = 0;
};

}  // namespace talvoren
