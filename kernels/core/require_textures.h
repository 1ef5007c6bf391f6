#pragma once

#include <stdexcept>
#include <string>

#include "src/platforms/cuda/texture_desc.h"

namespace talvoren {

// Kernels that read their source and write their destination themselves refuse to run without
// either, instead of dereferencing an empty handle.
inline void require_textures(const std::string& kernel_name, const Texture& source,
                             const Texture& destination) {
    if (source == nullptr || destination == nullptr) {
        throw std::runtime_error(kernel_name + " needs a source and a destination texture");
    }
}

}  // namespace talvoren
