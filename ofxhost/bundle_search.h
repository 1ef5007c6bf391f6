#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ofxhost {

// The folders a Linux host searches: those of OFX_PLUGIN_PATH (colon-separated) in order, then
// /usr/OFX/Plugins.
std::vector<std::filesystem::path> plugin_search_folders();

// The first folder named bundle_name (for example "Name.ofx.bundle") found in the search
// folders, each searched recursively; names starting with '@' are skipped with everything below
// them. Throws HostError when no folder holds it.
std::filesystem::path find_bundle(const std::string& bundle_name);

// bundle/Contents/Linux-x86-64/<bundle name without ".bundle">.
std::filesystem::path bundle_binary(const std::filesystem::path& bundle);

}  // namespace ofxhost
