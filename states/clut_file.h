#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "states/archive_fwd.h"

namespace talvoren::states {

// Names a colour-LUT profile file of the camera, film or print stage. The profile resolution
// fills the folders and `is_exist` before a State is saved.
struct CLutFile {
    std::string id;
    bool is_exist = false;
    bool normalize = true;
    std::uint64_t id_hash = std::numeric_limits<std::uint64_t>::max();
    std::string local_path;
    std::string cache_dir_path;
    std::string storage_dir_path;

    CLutFile() = default;
    // A copy keeps `id_hash` as it stands...
    CLutFile(const CLutFile&) = default;
    // ...while an assignment derives it from the new `id` (assigning to itself changes nothing).
    CLutFile& operator=(const CLutFile& other);

    bool operator==(const CLutFile&) const = default;

    // Also writes the FNV-1a hashes of the three paths, which are not members.
    void save(cereal::JSONOutputArchive& archive) const;
    void load(cereal::JSONInputArchive& archive);
};

}  // namespace talvoren::states
