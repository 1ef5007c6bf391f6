/*
 * Turns a buffer of RGBA floats into a texture, during construction and again on each call to set.
 * Device memory is measured first and, in the plain full-float case, used to make the texture
 * directly. Otherwise an empty texture is made and a kernel fills it from a device or host source.
 */
#include "ofx/rgba_to_texture.h"

#include <stdexcept>

#include "src/platforms/cuda/memory_holder.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {
namespace {

// Four channels of 4 bytes, 16 bytes per pixel.
constexpr std::uint64_t rgba_float_bytes = 4 * sizeof(float);

}  // namespace

Rgba2Texture::Rgba2Texture(const void* command_queue, const float* buffer, std::uint64_t width,
                           std::uint64_t height, bool is_device_buffer, bool half_float,
                           const std::string& kernel_name, bool wait_until_completed,
                           const std::string& library_path)
    : Function(command_queue, kernel_name, wait_until_completed, library_path),
      half_float(half_float),
      custom_kernel(kernel_name != default_kernel_name) {
    set(buffer, width, height, is_device_buffer);
}

void Rgba2Texture::set(const float* buffer, std::uint64_t width, std::uint64_t height,
                       bool is_device_buffer) {
    this->width = width;
    this->height = height;
    this->is_device_buffer = is_device_buffer;
    // Dropped before anything can fail, so after a throw get_texture gives an empty texture and
    // not the previous frame.
    texture = nullptr;
    if (!buffer) {
        return;
    }
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.channels = 4;
    desc.pixel_format = half_float ? TextureDesc::rgba16_float : TextureDesc::rgba32_float;
    desc.type = TextureDesc::two_d;
    desc.mem_flags = 1;

    // The buffer always holds 32-bit floats, whatever the texture stores.
    const std::uint64_t buffer_length = width * height * rgba_float_bytes;
    const void* queue = get_command_queue();
    std::shared_ptr<MemoryHolder> source;
    if (is_device_buffer) {
        source = MemoryHolder::Make(queue, const_cast<float*>(buffer));
        // A 100 x 50 frame needs 100 x 50 x 16 = 80000 bytes; a shorter device buffer would be
        // read past its end.
        if (source->get_length() < buffer_length) {
            throw std::runtime_error("the device image holds " +
                                     std::to_string(source->get_length()) + " bytes, the frame " +
                                     std::to_string(buffer_length));
        }
        if (!custom_kernel && !half_float) {
            texture = TextureHolder::Make(queue, desc, buffer, true);
            return;
        }
    }
    Texture made = TextureHolder::Make(queue, desc);
    // No source yet means host pixels; this holder gives the kernel its input from them.
    if (!source) {
        source = MemoryHolder::Make(queue, buffer, buffer_length, 1);
    }
    execute([&](CommandEncoder& encoder) {
        encoder.set(source, 0);
        encoder.set(made, 1);
        return encoder_size_from_texture(made);
    });
    // Published only after the launch succeeded; until then the new texture is held by the local
    // alone.
    texture = made;
}

// Width and height are widened to 64 bits here, so the byte count in set is not computed in int.
Image2Texture::Image2Texture(const void* command_queue, const ImageRef& image,
                             bool is_device_buffer, bool half_float, const std::string& kernel_name,
                             bool wait_until_completed, const std::string& library_path)
    : Rgba2Texture(command_queue, image.pixels(), static_cast<std::uint64_t>(image.width),
                   static_cast<std::uint64_t>(image.height), is_device_buffer, half_float,
                   kernel_name, wait_until_completed, library_path) {}

}  // namespace talvoren
