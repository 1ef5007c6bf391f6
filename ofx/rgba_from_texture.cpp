/*
 * Copies a finished texture into RGBA float memory, all within the constructor. The route depends
 * on where the buffer lives and how the texels are stored: host memory is filled by a read-back,
 * through a device staging buffer for half floats, and device memory by a kernel or a direct copy.
 * Failed copies surface as std::runtime_error through require_copied.
 */
#include "ofx/rgba_from_texture.h"

#include <stdexcept>

#include "src/platforms/cuda/memory_holder.h"
#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {
namespace {

// Turns a returned Error into an exception, since a constructor has no return value to report it
// with; `what` completes the message with the kind of memory.
void require_copied(const Error& error, const char* what) {
    if (error) {
        throw std::runtime_error(std::string("copying the result ") + what +
                                 " failed: " + error.message());
    }
}

}  // namespace

// The Function base is built first, so its stream and kernel are ready for the execute calls in
// the body.
RgbaFromTexture::RgbaFromTexture(const void* command_queue, float* buffer, const Texture& texture,
                                 bool is_device_buffer, bool half_float,
                                 const std::string& kernel_name, bool wait_until_completed,
                                 const std::string& library_path)
    : Function(command_queue, kernel_name, wait_until_completed, library_path),
      is_device_buffer(is_device_buffer),
      half_float(half_float),
      custom_kernel(kernel_name != default_kernel_name) {
    if (!texture || !buffer) {
        throw std::runtime_error("nothing to copy the result from or into");
    }
    // Both float formats come out as 32-bit floats, width x height pixels.
    const std::uint64_t length = texture->get_host_length();
    if (!is_device_buffer) {
        // Half texels widen on the device, all at once, into a staging buffer that comes over in
        // one copy; the texture's own read-back widens them on one host thread. A device short
        // of memory for the staging buffer still gets the result that way.
        std::shared_ptr<MemoryHolder> staging;
        if (half_float && !custom_kernel) {
            try {
                staging = MemoryHolder::Make(get_command_queue(), nullptr, length, 1);
            } catch (const std::runtime_error&) {
                staging.reset();
            }
        }
        if (!staging) {
            require_copied(texture->get_contents(buffer, length), "into host memory");
            return;
        }
        // The kernel reads the texture at index 0 and writes the buffer at index 1, over a range
        // taken from the texture's size.
        execute([&](CommandEncoder& encoder) {
            encoder.set(texture, 0);
            encoder.set(staging, 1);
            return encoder_size_from_texture(texture);
        });
        // Has to follow the kernel run, which is what fills the staging buffer.
        require_copied(staging->get_contents(buffer, length), "into host memory");
        return;
    }
    const auto destination = MemoryHolder::Make(get_command_queue(), buffer);
    // A 1920 x 1080 result needs 1920 x 1080 x 16 = 33177600 bytes, even when the texture stores
    // half floats. The check comes before either way of writing.
    if (destination->get_length() < length) {
        throw std::runtime_error("the device image holds " +
                                 std::to_string(destination->get_length()) + " bytes, the result " +
                                 std::to_string(length));
    }
    // Half texels need widening and a custom kernel has to run; plain 32-bit texels already have
    // the buffer's format and are copied directly below.
    if (custom_kernel || half_float) {
        execute([&](CommandEncoder& encoder) {
            encoder.set(texture, 0);
            encoder.set(destination, 1);
            return encoder_size_from_texture(texture);
        });
        return;
    }
    require_copied(texture->copy_to_device(buffer), "into device memory");
}

// Passes on only the pixels, not the image's size, so the caller must have matched it to the
// texture, as Processor::require_images does.
ImageFromTexture::ImageFromTexture(const void* command_queue, ImageRef& image,
                                   const Texture& texture, bool is_device_buffer, bool half_float,
                                   const std::string& kernel_name, bool wait_until_completed,
                                   const std::string& library_path)
    : RgbaFromTexture(command_queue, image.pixels(), texture, is_device_buffer, half_float,
                      kernel_name, wait_until_completed, library_path) {}

}  // namespace talvoren
