#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "src/profiles_gpu/camera_profile.h"
#include "states/stream_space.h"

namespace talvoren {

// One GPU profile per profile file, colour space, kind and host stream, shared by every kernel
// that asks for the same. An entry is made by the first request that loads the file and is kept
// until clear(); a request that fails stores nothing, so the next one tries again. The lookup
// and any load run under one exclusive lock per cache. The cache folder and key bytes of a
// request only serve its load and play no part in finding the entry.
template <class Profile>
class ProfileCache {
  public:
    // Null for an empty path, a missing file or a failed load or decode (logged). Exceptions of
    // the GPU layer while the tables are built pass through; nothing is stored then.
    std::shared_ptr<Profile> get_profile(const void* command_queue, const std::string& path,
                                         const std::string& cache_dir,
                                         const std::vector<std::uint8_t>& key,
                                         const StreamSpace& color_space, std::int32_t kind);
    // Empties the cache; profiles a kernel still holds stay alive with it.
    void clear();

  private:
    // path, colour-space id, kind, host stream, colour-space type
    using Key = std::tuple<std::string, std::string, std::int32_t, const void*, std::int32_t>;

    mutable std::mutex mutex_;
    std::map<Key, std::shared_ptr<Profile>> entries_;
};

using CameraProfileCache = ProfileCache<CameraProfile>;
using FilmProfileCache = ProfileCache<FilmProfile>;

extern template class ProfileCache<CameraProfile>;
extern template class ProfileCache<FilmProfile>;

// The process-wide caches, made on first use.
CameraProfileCache& camera_profile_cache();
FilmProfileCache& film_profile_cache();

// Empties both caches, the camera cache first, so that profiles downloaded since are loaded
// afresh.
void clear_profile_caches();

}  // namespace talvoren
