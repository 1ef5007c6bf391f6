#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "src/platforms/cuda/texture_desc.h"
#include "states/stream_space.h"

namespace talvoren {

class TextureInput;

namespace overlay {

// Resolution classes of the embedded pictures: 0 = 1k, 1 = 4k, 2 = 8k.
// 2 when the width is above 4096, 1 when above 1024, otherwise 0.
int resolution_class(std::uint64_t width);

// An embedded picture set decoded into textures once per stream, resolution and colour space,
// and kept for the life of the process. Shared by every instance and render thread.
class image_cache {
  public:
    explicit image_cache(int set_number);
    virtual ~image_cache();
    image_cache(const image_cache&) = delete;
    image_cache& operator=(const image_cache&) = delete;

    Texture get(const void* command_queue);
    virtual Texture get(const void* command_queue, int resolution);
    // The set's picture for the resolution, empty when there is none or it does not decode.
    virtual Texture get_image(const void* command_queue, int resolution,
                              const StreamSpace& space) = 0;

    // How many pictures this cache has decoded.
    std::size_t decoded() const;

    // The picture fitted to the desc's extent by `fit`, which makes a fitted copy. A picture of
    // this cache never changes, so its copy is made on the first request and kept, the last size
    // per resample mode and queue; any other picture is fitted anew.
    Texture fitted(const Texture& image, const TextureDesc& desc, int resample_mode,
                   const void* command_queue, const std::function<Texture()>& fit);

  protected:
    // The texture of the PNG bytes, decoded on the first request of its key; empty without
    // bytes or when decoding fails (nothing is kept then).
    Texture make_texture(const void* command_queue, int resolution, const std::uint8_t* bytes,
                         std::size_t count, const StreamSpace& space);
    // The base behaviour of get(command_queue, resolution): the default colour space.
    Texture get_in_default_space(const void* command_queue, int resolution);

  private:
    // Set, resolution, stream and colour-space type as they stand: no two requests that
    // differ in one share an entry.
    using Key = std::tuple<int, int, std::uintptr_t, std::int32_t>;

    // The picture's entry, the resample mode and the queue the copy is fitted on; the copy's
    // extent is the rest of its key.
    using FitKey = std::tuple<Key, int, std::uintptr_t>;

    int set_number_;
    mutable std::mutex mutex_;
    std::map<Key, std::shared_ptr<TextureInput>> entries_;
    std::map<FitKey, Texture> fitted_;
};

}  // namespace overlay
}  // namespace talvoren
