#pragma once

#include <string>

#include "ofx/image_ref.h"
#include "src/platforms/cuda/function.h"

namespace talvoren {

// Writes a texture into a buffer of RGBA 32-bit floats during construction: rows of the
// texture's width without padding, every texel of the texture (half-stored textures are
// converted to 32-bit floats). The buffer is device memory when is_device_buffer is set, host
// memory otherwise; it must hold width x height pixels of the texture. A device buffer that
// is shorter is refused; a host buffer's length cannot be known here, so the caller checks it.
class RgbaFromTexture : public Function {
  public:
    static constexpr char default_kernel_name[] = "kernel_texture_to_buffer";

    // Throws std::runtime_error for an empty texture, a short device buffer, or a copy or
    // launch that fails.
    RgbaFromTexture(const void* command_queue, float* buffer, const Texture& texture,
                    bool is_device_buffer, bool half_float, const std::string& kernel_name,
                    bool wait_until_completed, const std::string& library_path);

  private:
    bool is_device_buffer;
    bool half_float;
    bool custom_kernel;
};

// The download into a host image's pixels.
class ImageFromTexture : public RgbaFromTexture {
  public:
    ImageFromTexture(const void* command_queue, ImageRef& image, const Texture& texture,
                     bool is_device_buffer, bool half_float, const std::string& kernel_name,
                     bool wait_until_completed, const std::string& library_path);
};

}  // namespace talvoren
