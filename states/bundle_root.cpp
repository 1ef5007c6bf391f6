#include "states/bundle_root.h"

namespace talvoren::states {

std::string default_bundle_root() {
    return TALVOREN_BUNDLE_ROOT;
}

}  // namespace talvoren::states
