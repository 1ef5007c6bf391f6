/*
 * Locates OpenFX bundle folders on disk and works out which binary inside a bundle to load.
 * find_bundle walks the folders from plugin_search_folders in their order and stops at the first
 * match. bundle_binary only builds a path from the bundle's name without looking at the disk, so
 * its caller has to check that the file exists.
 */
#include "ofxhost/bundle_search.h"

#include <cstdlib>
#include <string_view>

#include "ofxhost/host_error.h"

namespace ofxhost {
namespace {

constexpr std::string_view bundle_suffix = ".bundle";

bool hidden(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name.front() == '@';
}

}  // namespace

std::vector<std::filesystem::path> plugin_search_folders() {
    std::vector<std::filesystem::path> folders;
    if (const char* variable = std::getenv("OFX_PLUGIN_PATH")) {
        std::string_view rest = variable;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            // For the last entry colon is npos, so substr takes all that is left. "/a::/b" yields
            // "/a", an empty entry that is dropped, then "/b".
            const std::string_view entry = rest.substr(0, colon);
            if (!entry.empty()) {
                folders.emplace_back(entry);
            }
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    folders.emplace_back("/usr/OFX/Plugins");
    return folders;
}

std::filesystem::path find_bundle(const std::string& bundle_name) {
    namespace fs = std::filesystem;
    for (const fs::path& folder : plugin_search_folders()) {
        std::error_code error;
        // With the error code a missing folder counts as no directory and is passed over instead
        // of throwing.
        if (!fs::is_directory(folder, error)) {
            continue;
        }
        fs::recursive_directory_iterator entries(
            folder, fs::directory_options::skip_permission_denied, error);
        for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
            const fs::path& path = entries->path();
            if (hidden(path)) {
                // Skipping the entry alone would still let the walk descend into it.
                entries.disable_recursion_pending();
                continue;
            }
            if (path.filename() == bundle_name && entries->is_directory(error)) {
                return path;
            }
        }
    }
    throw HostError("no OpenFX bundle named " + bundle_name + " on the plug-in search path");
}

std::filesystem::path bundle_binary(const std::filesystem::path& bundle) {
    std::string name = bundle.filename().string();
    // A path with a trailing slash has an empty filename, so "/x/Name.ofx.bundle/" takes its name
    // from the parent path.
    if (name.empty()) {
        name = bundle.parent_path().filename().string();
    }
    if (name.size() > bundle_suffix.size() && name.ends_with(bundle_suffix)) {
        name.resize(name.size() - bundle_suffix.size());
    }
    return bundle / "Contents" / "Linux-x86-64" / name;
}

}  // namespace ofxhost
