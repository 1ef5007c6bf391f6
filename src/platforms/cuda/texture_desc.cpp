/*
 * Creates textures from descriptions through TextureHolder::Make and compares descriptions.
 */
#include "src/platforms/cuda/texture_desc.h"

#include "src/platforms/cuda/texture_holder.h"

namespace talvoren {

Texture TextureDesc::make(const void* command_queue, const void* from_memory) const {
    return TextureHolder::Make(command_queue, *this, from_memory, false);
}

// Two descriptions that differ only in mem_flags are unequal, even though storage ignores that
// field.
bool TextureDesc::operator==(const TextureDesc& other) const {
    return width == other.width && height == other.height && depth == other.depth &&
           channels == other.channels && pixel_format == other.pixel_format && type == other.type &&
           mem_flags == other.mem_flags;
}

}  // namespace talvoren
