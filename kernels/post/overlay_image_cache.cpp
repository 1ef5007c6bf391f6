#include "kernels/post/overlay_image_cache.h"

#include <exception>
#include <vector>

#include "src/platforms/cuda/texture_input.h"

namespace talvoren::overlay {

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

Texture image_cache::make_texture(const void* command_queue, int resolution,
                                  const std::uint8_t* bytes, std::size_t count,
                                  const StreamSpace& space) {
    if (bytes == nullptr) {
        return nullptr;
    }
    const std::vector<std::uint8_t> encoded(bytes, bytes + count);
    const Key key{set_number_, resolution, reinterpret_cast<std::uintptr_t>(command_queue),
                  space.type};
    const std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(key); found != entries_.end()) {
        return found->second->get_texture();
    }
    try {
        auto input = std::make_shared<TextureInput>(command_queue, TextureDesc::rgba32_float);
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
