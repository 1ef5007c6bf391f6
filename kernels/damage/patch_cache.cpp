/*
 * Turns encoded patch images into GPU textures and shares them between kernels. A request builds a
 * key, searches the map and, on a miss, decodes through a TextureInput and stores the result; a
 * failure ends in a log line and an empty handle. The functions are static and take the cache as
 * an argument, so a separately made cache works like the process-wide one.
 */
#include "kernels/damage/patch_cache.h"

#include <stdexcept>

#include "platform/log.h"
#include "src/platforms/cuda/texture_input.h"

namespace talvoren {

namespace impl {

// The encoded bytes enter the key by length only, so data changed at equal length and size still
// finds the old entry until a clear.
patch_cache::Key patch_cache::make_key(const void* command_queue, const states::PatchImage& image,
                                       std::uint64_t index) {
    return {command_queue, image.key, index, image.data.size(), image.width, image.height};
}

Texture patch_cache::get_texture(const std::shared_ptr<patch_cache>& cache,
                                 const void* command_queue,
                                 const std::shared_ptr<const states::PatchImage>& image,
                                 std::uint64_t index) {
    if (!image || image->data.empty()) {
        return nullptr;
    }
    try {
        const Key key = make_key(command_queue, *image, index);
        {
            const std::lock_guard<std::mutex> lock(cache->mutex);
            const auto found = cache->textures.find(key);
            if (found != cache->textures.end()) {
                return found->second;
            }
        }
        ::talvoren::TextureInput input(command_queue, TextureDesc::rgba32_float);
        const Error error = input.load_from_data(image->data);
        if (error) {
            log_message(LogLevel::error,
                        " **** patch_cache PATCH cache error: image buffer is not VALID. message = "
                        "%s",
                        error.message().c_str());
            return nullptr;
        }
        const std::lock_guard<std::mutex> lock(cache->mutex);
        // Creates the entry or finds the one another thread stored meanwhile; the assignment below
        // replaces it in both cases.
        Texture& stored = cache->textures[key];
        stored = input.get_texture();
        return stored;
    } catch (const std::runtime_error& error) {
        log_message(LogLevel::error, " **** patch_cache PATCH cache exception: %s", error.what());
    } catch (...) {
        // Reached by what is not a std::runtime_error, such as std::bad_alloc.
        log_message(LogLevel::error, " **** patch_cache PATCH cache exception: %s",
                    "unknown error");
    }
    return nullptr;
}

void patch_cache::clear(const std::shared_ptr<patch_cache>& cache) {
    const std::lock_guard<std::mutex> lock(cache->mutex);
    cache->textures.clear();
}

std::size_t patch_cache::size(const std::shared_ptr<patch_cache>& cache) {
    const std::lock_guard<std::mutex> lock(cache->mutex);
    return cache->textures.size();
}

}  // namespace impl

std::shared_ptr<impl::patch_cache> make_patch_cache() {
    return std::make_shared<impl::patch_cache>();
}

std::shared_ptr<impl::patch_cache> patch_cache_instance() {
    // A function-local static is initialised once even when several threads arrive together.
    static const std::shared_ptr<impl::patch_cache> instance = make_patch_cache();
    return instance;
}

}  // namespace talvoren
