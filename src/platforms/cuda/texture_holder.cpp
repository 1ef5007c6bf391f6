/*
 * Builds the CUDA texture behind the base-class handle, logging any failure and rethrowing it as
 * texture::memory_exception.
 */
#include "src/platforms/cuda/texture_holder.h"

#include <stdexcept>

#include "platform/log.h"
#include "src/platforms/cuda/cuda_texture_holder.h"

namespace talvoren {

Texture TextureHolder::Make(const void* command_queue, const TextureDesc& desc,
                            const void* from_memory, bool is_device_buffer) {
    try {
        return std::make_shared<cuda::TextureHolder>(command_queue, desc, from_memory,
                                                     is_device_buffer);
    } catch (const texture::memory_exception& error) {
        // This type derives from std::exception, not std::runtime_error; without its own handler
        // it would reach the last one and lose its text.
        log_message(LogLevel::error, "TextureHolder::Make: memory error: %s", error.what());
        throw texture::memory_exception(error.what());
    } catch (const std::runtime_error& error) {
        log_message(LogLevel::error, "TextureHolder::Make: %s", error.what());
        throw texture::memory_exception(error.what());
    } catch (...) {
        // Other exceptions, std::bad_alloc among them, end here with a fixed text.
        log_message(LogLevel::error, "TextureHolder::Make: unknown error");
        throw texture::memory_exception("Texture GPU memory allocation error");
    }
}

}  // namespace talvoren
