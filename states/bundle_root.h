#pragma once

#include <string>

namespace talvoren::states {

// The bundle root the plug-in was built for (TALVOREN_BUNDLE_ROOT); presets and print media are
// found under it.
std::string default_bundle_root();

}  // namespace talvoren::states
