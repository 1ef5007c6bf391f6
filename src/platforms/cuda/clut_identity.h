#pragma once

#include <cstddef>
#include <string>

#include "src/platforms/cuda/clut.h"
#include "src/platforms/cuda/function.h"

namespace talvoren {

// Identity LUTs, made by one kernel in the constructor on the texture just made (layouts: see
// kernels/lut/clut.cu). Throw texture::memory_exception when the texture cannot be made and
// std::runtime_error when the launch fails.
class CLutIdentity : public Function, public CLut {
  public:
    const Texture& get_texture() const override { return texture_; }
    Texture& get_texture() override { return texture_; }
    std::size_t get_lut_size() const override { return lut_size_; }
    Type get_lut_type() const override { return type_; }
    std::uint64_t get_channels() const override;

  protected:
    // Makes the texture of `desc` and fills it through the kernel, which takes the texture as
    // argument 0, the scale and offset as 1, and `level` as 2 unless it is negative.
    CLutIdentity(const void* command_queue, const std::string& kernel_name, std::size_t lut_size,
                 Type type, const TextureDesc& desc, int level, bool wait_until_completed,
                 const std::string& library_path);

  private:
    std::size_t lut_size_;
    Type type_;
    Texture texture_;
};

// A size^3 3D texture in the options' pixel format.
class CLut3DIdentity : public CLutIdentity {
  public:
    CLut3DIdentity(const void* command_queue, const CLut::Options& options,
                   bool wait_until_completed, const std::string& library_path);
    CLut3DIdentity(const void* command_queue, std::size_t lut_size, bool wait_until_completed,
                   const std::string& library_path);
};

// A square 2D texture of side level^3, level = floor(sqrt(size)): a cube of level^2 points per
// axis.
class CLut2DIdentity : public CLutIdentity {
  public:
    CLut2DIdentity(const void* command_queue, const CLut::Options& options,
                   bool wait_until_completed, const std::string& library_path);
    CLut2DIdentity(const void* command_queue, std::size_t lut_size, bool wait_until_completed,
                   const std::string& library_path);

    // floor(sqrt(size)).
    static int level_of(std::size_t lut_size);
};

// The "1D" table: a size^3 rgba32_float cube, 3D even at size 1 so that the kernels always read
// a cube.
class CLut1DIdentity : public CLutIdentity {
  public:
    CLut1DIdentity(const void* command_queue, std::size_t lut_size, bool wait_until_completed,
                   const std::string& library_path);
};

}  // namespace talvoren
