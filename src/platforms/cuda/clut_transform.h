#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "src/platforms/cuda/clut.h"
#include "src/platforms/cuda/function.h"
#include "src/platforms/cuda/texture_input.h"

namespace talvoren {

// Runs one conversion kernel of kernels/lut/clut.cu once, in the constructor: arguments 0 and 1
// the destination (holding the identity of its layout), 2 the source table; grid: the
// destination.
class CLutTransformFunction : public Function {
  public:
    CLutTransformFunction(const void* command_queue, const std::string& kernel_name,
                          const Texture& source, const Texture& destination,
                          bool wait_until_completed, const std::string& library_path);
};

// A Hald image as a 3D table: the image's pixels, in row order, become the cube's texels in x,
// then y, then z order. The table's size is the source's. No texture unless the source reads back
// as size^3 float texels (a size of 2 or more), so nothing is read past the image.
class CLutHaldTo3DTransform : public CLut {
  public:
    CLutHaldTo3DTransform(const void* command_queue, const CLut& source);

    const Texture& get_texture() const override;
    Texture& get_texture() override;
    std::size_t get_lut_size() const override { return lut_size_; }
    Type get_lut_type() const override { return lut_3d; }
    std::uint64_t get_channels() const override;

  private:
    std::size_t lut_size_;
    TextureInput cube_;
};

// Another table converted to the target layout and size (the source's size when 0) on the GPU,
// done when the constructor returns. Without a kernel for the pair of layouts, or with a source
// texture of a dimensionality the kernel does not read, it has no texture and launches nothing.
// The profile options pointer and the integer are kept for the caller.
class CLutTransform : public CLut {
  public:
    CLutTransform(const void* command_queue, const CLut& source, CLut::Type target,
                  std::size_t lut_size, const void* profile_options, int profile_value,
                  bool wait_until_completed, const std::string& library_path);

    const Texture& get_texture() const override;
    Texture& get_texture() override;
    std::size_t get_lut_size() const override { return lut_size_; }
    Type get_lut_type() const override { return type_; }
    std::uint64_t get_channels() const override;

    // The conversion kernel's name; empty when none was chosen.
    const std::string& get_kernel_name() const { return kernel_name_; }
    const void* get_profile_options() const { return profile_options_; }
    int get_profile_value() const { return profile_value_; }

  private:
    std::shared_ptr<CLut> target_;
    std::shared_ptr<CLutHaldTo3DTransform> hald_;
    std::size_t lut_size_;
    Type type_;
    std::string kernel_name_;
    const void* profile_options_;
    int profile_value_;
    Texture none_;
};

}  // namespace talvoren
