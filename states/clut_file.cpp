/*
 * Fills, copies and stores the reference to a profile file: an id with its FNV-1a hash, two flags
 * and three paths. `set` and assignment derive the hash from the id, whereas loading takes the
 * stored one.
 */
#include "states/clut_file.h"

#include "platform/fnv1a64.h"
#include "states/cereal_json.h"

namespace talvoren::states {

CLutFile& CLutFile::operator=(const CLutFile& other) {
    if (this == &other) {
        return *this;
    }
    id = other.id;
    is_exist = other.is_exist;
    normalize = other.normalize;
    local_path = other.local_path;
    cache_dir_path = other.cache_dir_path;
    storage_dir_path = other.storage_dir_path;
    // Computed from the id copied above, so it has to come after that step; the hash held by
    // `other` is not consulted.
    id_hash = fnv1a64(id);
    return *this;
}

void CLutFile::set(const std::string& new_id, const std::string& path) {
    // `is_exist` and both folders stay as they were, so they have to be filled again when the new
    // profile lives elsewhere.
    id = new_id;
    id_hash = fnv1a64(id);
    local_path = path;
}

void CLutFile::save(cereal::JSONOutputArchive& archive) const {
    archive(cereal::make_nvp("id", id), cereal::make_nvp("is_exist", is_exist),
            cereal::make_nvp("normalize", normalize), cereal::make_nvp("id_hash", id_hash),
            cereal::make_nvp("local_path", local_path),
            cereal::make_nvp("cache_dir_path", cache_dir_path),
            cereal::make_nvp("storage_dir_path", storage_dir_path),
            cereal::make_nvp("path_hash", fnv1a64(local_path)),
            cereal::make_nvp("cache_dir_hash", fnv1a64(cache_dir_path)),
            cereal::make_nvp("storage_dir_hash", fnv1a64(storage_dir_path)));
}

void CLutFile::load(cereal::JSONInputArchive& archive) {
    // The three path hashes that `save` adds are not read back.
    archive(cereal::make_nvp("id", id), cereal::make_nvp("is_exist", is_exist),
            cereal::make_nvp("normalize", normalize), cereal::make_nvp("id_hash", id_hash),
            cereal::make_nvp("local_path", local_path),
            cereal::make_nvp("cache_dir_path", cache_dir_path),
            cereal::make_nvp("storage_dir_path", storage_dir_path));
}

}  // namespace talvoren::states
