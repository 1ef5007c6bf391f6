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

    std::string get_id() const { return id; }
    // The storage folder and the local path joined as they are: the local path carries its own
    // leading separator.
    std::string get_path() const { return storage_dir_path + local_path; }
    std::string get_cache_dir() const { return cache_dir_path; }
    void set_cache_dir(const std::string& path) { cache_dir_path = path; }
    void set_storage_dir(const std::string& path) { storage_dir_path = path; }
    // Id and local path of a profile record (film, print or camera).
    template <class Record>
    void set_from_record(const Record& record) {
        set(record.id, record.local_path);
    }
    // `id_hash` follows the new id.
    void set(const std::string& new_id, const std::string& path);

    // Also writes the FNV-1a hashes of the three paths, which are not members.
    void save(cereal::JSONOutputArchive& archive) const;
    void load(cereal::JSONInputArchive& archive);
};

}  // namespace talvoren::states
