#include "src/platforms/cuda/library_path.h"

#include "platform/fnv1a64.h"

namespace talvoren {

std::string default_library_path() {
    return std::string(TALVOREN_BUNDLE_ROOT) + "/Contents/Resources/default.fatbin";
}

std::uint64_t default_library_source(std::string& source) {
    source.clear();
    return fnv1a64(source);
}

}  // namespace talvoren
