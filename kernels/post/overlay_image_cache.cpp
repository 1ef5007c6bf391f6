/*
 * Keeps decoded pictures, and one resampled copy of each per resample mode and queue, in two maps
 * guarded by one mutex. The get calls lead to the derived class's get_image, while make_texture
 * does the lookup and decoding for a key. The fitted method finds a picture by its texture in the
 * first map and uses that entry's key to look in the second, so only textures held here have their
 * copies kept.
 */
#include "kernels/post/overlay_image_cache.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "src/platforms/cuda/texture_holder.h"
#include "src/platforms/cuda/texture_input.h"

namespace talvoren::overlay {

// Both limits belong to the lower class: 1024 gives 0, 1025 and 4096 give 1, 4097 gives 2.
int resolution_class(std::uint64_t width) {
    if (width > 4096) {
        return 2;
    }
    return width > 1024 ? 1 : 0;
}

image_cache::image_cache(int set_number) : set_number_(set_number) {}

image_cache::~image_cache() = default;

Texture image_cache::get(const void* command_queue) {
    return get(command_queue, 0);
}

Texture image_cache::get(const void* command_queue, int resolution) {
    return get_in_default_space(command_queue, resolution);
}

Texture image_cache::get_in_default_space(const void* command_queue, int resolution) {
    return get_image(command_queue, resolution, default_stream_space());
}

std::size_t image_cache::decoded() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

Texture image_cache::fitted(const Texture& image, const TextureDesc& desc, int resample_mode,
                            const void* command_queue, const std::function<Texture()>& fit) {
    std::unique_lock lock(mutex_);
    const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const auto& candidate) {
        // An empty image matches no entry, so it takes the unkept path below.
        return image && candidate.second->get_texture() == image;
    });
    if (entry == entries_.end()) {
        // A picture from elsewhere touches neither map, so its resampling need not hold up other
        // threads.
        lock.unlock();
        return fit();
    }
    const FitKey key{entry->first, resample_mode, reinterpret_cast<std::uintptr_t>(command_queue)};
    const auto found = fitted_.find(key);
    if (found != fitted_.end() && found->second->get_width() == desc.width &&
        found->second->get_height() == desc.height) {
        return found->second;
    }
    // This call runs with the mutex held, so `fit` must not call back into this cache: the mutex
    // is not recursive. Holding it lets a second thread with the same request find the finished
    // copy.
    Texture texture = fit();
    // The extent is not in the key, so a new size replaces the old copy: 1920 wide, then 3840,
    // then 1920 again resamples three times.
    fitted_.insert_or_assign(key, texture);
    return texture;
}

Texture image_cache::make_texture(const void* command_queue, int resolution,
                                  const std::uint8_t* bytes, std::size_t count,
                                  const StreamSpace& space) {
    if (bytes == nullptr) {
        return nullptr;
    }
    const std::vector<std::uint8_t> encoded(bytes, bytes + count);
    const Key key{set_number_, resolution, reinterpret_cast<std::uintptr_t>(command_queue),
                  space.type};
    // Held through the decoding, so threads that ask for one key together decode it once.
    const std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(key); found != entries_.end()) {
        return found->second->get_texture();
    }
    try {
        auto input = std::make_shared<TextureInput>(command_queue, TextureDesc::rgba32_float);
        // A true result from load_from_data is the failure case; returning before the emplace
        // leaves the key free for another try.
        if (!encoded.empty() && input->load_from_data(encoded)) {
            return nullptr;
        }
        entries_.emplace(key, input);
        return input->get_texture();
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace talvoren::overlay
