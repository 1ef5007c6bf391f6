#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace talvoren {

class TextureHolder;
// The shared handle through which every texture is held.
using Texture = std::shared_ptr<TextureHolder>;

// What a texture is: extent, channels, element format and dimensionality.
struct TextureDesc {
    // Values outside the enumerators can be stored (a type of 5 makes a 2D texture).
    enum PixelFormat : std::int32_t {
        // Four 16-bit floats on devices that can store them, four 32-bit floats otherwise.
        rgba16_float = 0,
        rgba32_float = 1,
        rgba8_uint = 2,
        rgba16_uint = 3,
        rgba32_uint = 4,
    };
    enum Type : std::int32_t { one_d = 0, two_d = 1, three_d = 2 };

    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t depth = 1;
    std::uint64_t channels = 4;
    PixelFormat pixel_format = rgba32_float;
    Type type = two_d;
    // Carried, copied and compared; the storage never interprets it.
    std::uint32_t mem_flags = 1;
    std::string label;

    // TextureHolder::Make(command_queue, *this, from_memory, false).
    Texture make(const void* command_queue, const void* from_memory = nullptr) const;

    // Compares every field but the label.
    bool operator==(const TextureDesc& other) const;
};

// The pixel format of the working textures of blurs, the bloom path and the grain.
inline constexpr TextureDesc::PixelFormat default_pixel_format = TextureDesc::rgba16_float;

}  // namespace talvoren
