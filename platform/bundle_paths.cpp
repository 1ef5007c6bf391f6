#include "platform/bundle_paths.h"

namespace talvoren {

std::string plugin_bundle_path() {
    return TALVOREN_BUNDLE_ROOT;
}

std::string default_library_path() {
    return plugin_bundle_path() + "/Contents/Resources/default.fatbin";
}

}  // namespace talvoren
