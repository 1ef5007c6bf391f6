#pragma once

#include <cuda_runtime.h>

#include <cstdint>

#include "src/platforms/cuda/texture_desc.h"

namespace talvoren::nvcc {

// The texture record: a CUDA array with a texture object and a surface object over it. A kernel
// argument of texture kind carries the record's address, so the kernel receives its leading
// bytes by value: the pointer-sized dispatch slot, the two object handles, the extent and the
// flags. The device-side twins in include/talvoren/gpu/kernels/cuda/ repeat that layout; keep
// the fields of the derived records in this order.
class texture {
  public:
    virtual ~texture() = default;
    virtual cudaArray_const_t get_contents() const = 0;
    virtual cudaArray_t get_contents() = 0;
    virtual TextureDesc::Type get_type() const = 0;
    virtual std::uint64_t get_width() const = 0;
    virtual std::uint64_t get_height() const = 0;
    virtual std::uint64_t get_depth() const = 0;
    // True when 16-bit float texels are kept as raw bit patterns in 16-bit unsigned channels.
    virtual bool is_half() const = 0;
};

// Element types: float4, uint4, ushort4, uchar4. A half record keeps float4 texels as halves.
// Each constructor allocates and throws std::runtime_error with the CUDA error text; the
// destructors free what was made. The current CUDA context must be the texture's.
template <typename T>
class texture1d final : public texture {
  public:
    explicit texture1d(std::uint64_t width);
    ~texture1d() override;
    texture1d(const texture1d&) = delete;
    texture1d& operator=(const texture1d&) = delete;

    cudaArray_const_t get_contents() const override { return mem_; }
    cudaArray_t get_contents() override { return mem_; }
    TextureDesc::Type get_type() const override { return TextureDesc::one_d; }
    std::uint64_t get_width() const override { return width_; }
    std::uint64_t get_height() const override { return 1; }
    std::uint64_t get_depth() const override { return 1; }
    bool is_half() const override { return false; }

  private:
    void release() noexcept;

    cudaTextureObject_t texture_ = 0;
    cudaSurfaceObject_t surface_ = 0;
    std::uint64_t width_;
    bool normalized_ = true;
    cudaArray_t mem_ = nullptr;
};

template <typename T, bool Half = false>
class texture2d final : public texture {
  public:
    texture2d(std::uint64_t width, std::uint64_t height);
    ~texture2d() override;
    texture2d(const texture2d&) = delete;
    texture2d& operator=(const texture2d&) = delete;

    cudaArray_const_t get_contents() const override { return mem_; }
    cudaArray_t get_contents() override { return mem_; }
    TextureDesc::Type get_type() const override { return TextureDesc::two_d; }
    std::uint64_t get_width() const override { return width_; }
    std::uint64_t get_height() const override { return height_; }
    std::uint64_t get_depth() const override { return 1; }
    bool is_half() const override { return half_; }

  private:
    void release() noexcept;

    cudaTextureObject_t texture_normalized_ = 0;
    cudaSurfaceObject_t surface_ = 0;
    std::uint64_t width_;
    std::uint64_t height_;
    bool normalized_ = true;
    bool half_ = Half;
    std::uint64_t element_size_ = sizeof(T);
    cudaArray_t mem_ = nullptr;
};

template <typename T, bool Half = false>
class texture3d final : public texture {
  public:
    texture3d(std::uint64_t width, std::uint64_t height, std::uint64_t depth);
    ~texture3d() override;
    texture3d(const texture3d&) = delete;
    texture3d& operator=(const texture3d&) = delete;

    cudaArray_const_t get_contents() const override { return mem_; }
    cudaArray_t get_contents() override { return mem_; }
    TextureDesc::Type get_type() const override { return TextureDesc::three_d; }
    std::uint64_t get_width() const override { return width_; }
    std::uint64_t get_height() const override { return height_; }
    std::uint64_t get_depth() const override { return depth_; }
    bool is_half() const override { return half_; }

  private:
    void release() noexcept;

    cudaTextureObject_t texture_ = 0;
    cudaSurfaceObject_t surface_ = 0;
    std::uint64_t width_;
    std::uint64_t height_;
    std::uint64_t depth_;
    bool normalized_ = true;
    bool half_ = Half;
    std::uint64_t element_size_ = sizeof(T);
    cudaArray_t mem_ = nullptr;
};

}  // namespace talvoren::nvcc
