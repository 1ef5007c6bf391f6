#pragma once

#include <cstdint>
#include <string>

#include "ofx/image_ref.h"
#include "src/platforms/cuda/function.h"

namespace talvoren {

// Uploads a buffer of RGBA 32-bit floats (rows of width pixels without padding) into a new
// texture of the same size: stored as 32-bit floats, or 16-bit when half_float is set. The
// buffer is device memory when is_device_buffer is set (the host renders with CUDA), host
// memory otherwise.
//
// Full-float device memory with the default kernel becomes the texture directly; every other
// upload copies through the kernel, which converts to half floats where asked.
class Rgba2Texture : public Function {
  public:
    static constexpr char default_kernel_name[] = "kernel_buffer_to_texture";

    // Throws texture::memory_exception when the texture cannot be made, std::runtime_error for
    // a device buffer smaller than the frame or a failed launch.
    Rgba2Texture(const void* command_queue, const float* buffer, std::uint64_t width,
                 std::uint64_t height, bool is_device_buffer, bool half_float,
                 const std::string& kernel_name, bool wait_until_completed,
                 const std::string& library_path);

    // Uploads another buffer into a new texture. A null buffer leaves no texture.
    void set(const float* buffer, std::uint64_t width, std::uint64_t height, bool is_device_buffer);
    virtual const Texture& get_texture() const { return texture; }

  private:
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    Texture texture;
    bool is_device_buffer = false;
    bool half_float = false;
    bool custom_kernel = false;
};

// The upload of a host image's pixels.
class Image2Texture : public Rgba2Texture {
  public:
    Image2Texture(const void* command_queue, const ImageRef& image, bool is_device_buffer,
                  bool half_float, const std::string& kernel_name, bool wait_until_completed,
                  const std::string& library_path);
};

}  // namespace talvoren
