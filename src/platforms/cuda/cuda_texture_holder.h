#pragma once

#include <memory>

#include "src/platforms/cuda/context.h"
#include "src/platforms/cuda/texture_holder.h"
#include "src/platforms/cuda/texture_records.h"

namespace talvoren::cuda {

// The CUDA storage behind every texture: one record (array, texture and surface objects) made
// on the queue's context. rgba16_float 2D and 3D textures on devices with half-float support
// keep halves; the copies convert them to and from 32-bit floats.
class TextureHolder final : public talvoren::TextureHolder, public Context {
  public:
    // Throws texture::memory_exception (with the out-of-memory advice for CUDA failures) or
    // std::runtime_error from the Context.
    TextureHolder(const void* command_queue, const TextureDesc& desc, const void* from_memory,
                  bool is_device_buffer);
    ~TextureHolder() override;

    const void* get_command_queue() const override { return get_cu_command_queue(); }
    const nvcc::texture* get_memory() const override { return mem_.get(); }
    nvcc::texture* get_memory() override { return mem_.get(); }

    Error get_contents(void* buffer, std::size_t length) const override;
    Error get_contents(std::vector<std::uint8_t>& buffer) const override;
    Error copy_to_device(void* buffer) const override;

    std::uint64_t get_width() const override { return desc_.width; }
    std::uint64_t get_height() const override { return desc_.height; }
    std::uint64_t get_depth() const override { return desc_.depth; }
    std::uint64_t get_channels() const override { return desc_.channels; }
    std::uint64_t get_length() const override;
    std::uint64_t get_host_length() const override;
    TextureDesc::PixelFormat get_pixel_format() const override { return desc_.pixel_format; }
    TextureDesc::Type get_type() const override { return desc_.type; }
    TextureDesc get_desc() const override { return desc_; }

  private:
    bool is_half_stored() const;
    std::uint64_t host_bytes_per_pixel() const;
    std::uint64_t device_bytes_per_pixel() const;
    std::uint64_t rows() const;

    void make_record();
    void upload(const void* from_memory, bool is_device_buffer);
    Error read_back(void* buffer, cudaMemcpyKind kind) const;

    TextureDesc desc_;
    std::unique_ptr<nvcc::texture> mem_;
};

}  // namespace talvoren::cuda
