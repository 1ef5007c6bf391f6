#pragma once

#include <string>

// The bundle's fixed places. The root is fixed when the plug-in is built (TALVOREN_BUNDLE_ROOT),
// never looked up at run time; presets, print media, the kernel module and the sibling tools are
// all found under it.

namespace talvoren {

// The bundle folder, without a trailing separator.
std::string plugin_bundle_path();

// The kernel module: the bundle folder followed by "/Contents/Resources/default.fatbin".
// Functions made with an empty library path load it.
std::string default_library_path();

}  // namespace talvoren
