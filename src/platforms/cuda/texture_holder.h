#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/error.h"
#include "src/platforms/cuda/texture_desc.h"

namespace talvoren {

namespace nvcc {
class texture;
}

namespace texture {

// The only exception TextureHolder::Make lets out. When the device runs out of memory the text
// is the advice shown to the user, naming the device and its total and free memory.
class memory_exception : public std::exception {
  public:
    explicit memory_exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    std::string message_;
};

}  // namespace texture

// Mirrors requested of TextureHolder::Flip: bit 0 (1) and bit 1 (2).
using FlipMode = std::uint32_t;
// The turn requested of TextureHolder::Rotate90: 0 none, 2 a quarter counter-clockwise (undoing
// 1), any other value a quarter clockwise.
using Rotate90Mode = std::int32_t;

// A texture on the GPU: an image, mask, lookup table or intermediate result. Kernels sample it
// through its texture object and write it through its surface object, both carried by the
// texture record that get_memory returns.
//
// Host memory on the other side of a copy holds rows of width pixels without padding: 16 bytes
// per pixel for both float formats (32-bit floats; a texture stored as 16-bit floats converts on
// the way), 4 for rgba8_uint, 8 for rgba16_uint and 16 for rgba32_uint. A 3D texture is its
// slices one after another.
class TextureHolder : public std::enable_shared_from_this<TextureHolder> {
  public:
    virtual ~TextureHolder() = default;

    // Creates the texture on the stream command_queue; uploads from_memory when it is set (device
    // memory when is_device_buffer, host memory otherwise). Throws only texture::memory_exception.
    static Texture Make(const void* command_queue, const TextureDesc& desc,
                        const void* from_memory = nullptr, bool is_device_buffer = false);

    // Whole-texture operations on a 2D source: each makes a new texture on the source's queue
    // (in `format`, else the source's) and enqueues one kernel without waiting; the source is
    // left as it is. Texels convert between formats through floats: 8- and 16-bit integer
    // channels as v / 255 and v / 65535, back rounded and clamped; a texel of one format to the
    // same format is copied bit for bit. Throws texture::memory_exception when the texture cannot
    // be made, std::runtime_error for a source that is not 2D or a failed launch.
    //
    // Keeps the source without floor(width x left) columns on the left, floor(width x right) on
    // the right, floor(height x top) rows at the top and floor(height x bottom) at the bottom; a
    // negative or non-finite fraction cuts nothing. Null when nothing would be left.
    static Texture Crop(const Texture& source, float left, float right, float top, float bottom,
                        TextureDesc::PixelFormat format);
    static Texture Crop(const Texture& source, float left, float right, float top, float bottom);
    // Bit 0 of the mode mirrors x (left and right change places), bit 1 mirrors y.
    static Texture Flip(const Texture& source, FlipMode mode, TextureDesc::PixelFormat format);
    static Texture Flip(const Texture& source, FlipMode mode);
    // A mode other than 0 turns the picture a quarter clockwise (width and height swap: the
    // source's bottom-left pixel becomes the top-left one); 0 copies it.
    static Texture Rotate90(const Texture& source, Rotate90Mode mode,
                            TextureDesc::PixelFormat format);
    static Texture Rotate90(const Texture& source, Rotate90Mode mode);

    virtual const void* get_command_queue() const = 0;
    // The record a kernel argument of texture kind carries.
    virtual const nvcc::texture* get_memory() const = 0;
    virtual nvcc::texture* get_memory() = 0;

    // Copies every texel (every slice) into host memory, after the work queued before it.
    // Error 603 when length is short of get_host_length (nothing is copied), 400 on a CUDA
    // failure.
    virtual Error get_contents(void* buffer, std::size_t length) const = 0;
    // Resizes buffer to get_host_length bytes, then the copy above.
    virtual Error get_contents(std::vector<std::uint8_t>& buffer) const = 0;
    // Copies every texel into device memory laid out as host memory is. Error 603 for a null
    // buffer or a device allocation too short to hold the texels, 400 on a CUDA failure.
    virtual Error copy_to_device(void* buffer) const = 0;

    virtual std::uint64_t get_width() const = 0;
    virtual std::uint64_t get_height() const = 0;
    virtual std::uint64_t get_depth() const = 0;
    virtual std::uint64_t get_channels() const = 0;
    // Bytes the texels occupy on the device.
    virtual std::uint64_t get_length() const = 0;
    // Bytes the texels occupy in host memory (the layout above).
    virtual std::uint64_t get_host_length() const = 0;
    virtual TextureDesc::PixelFormat get_pixel_format() const = 0;
    virtual TextureDesc::Type get_type() const = 0;
    virtual TextureDesc get_desc() const = 0;
};

}  // namespace talvoren
