/*
 * Finds or builds the shared GPU profiles, with one process-wide cache for camera profiles and one
 * for film profiles. On a miss get_profile loads the document, makes the profile object, has it
 * build its tables and stores it only when all of that succeeded. CacheTraits supplies the parts
 * that differ, so the sequence is written once. From lookup to store the cache's mutex is held, so
 * a second request for the same profile waits and then finds the finished entry.
 */
#include "src/profiles_gpu/profile_caches.h"

#include "platform/files.h"
#include "platform/log.h"
#include "src/profile_files/profile_loader.h"

namespace talvoren {

namespace {

// What differs between the two caches: the loader, the object made and the log texts.
template <class Profile>
struct CacheTraits;

// get_profile uses the same names and argument lists for both specializations, so a change to one
// has to be made in the other. Parameters that only the film version needs stay unnamed here.
template <>
struct CacheTraits<CameraProfile> {
    static constexpr const char* not_found =
        " **********  Camera Profile Cache error: file %s not found";
    static constexpr const char* failed = " **********  Camera Profile Cache error: %s";

    static Expected<profiles::ClutDocument> load(const std::string& path,
                                                 const std::vector<std::uint8_t>& key,
                                                 const std::string& cache_dir) {
        // The false means that a cached copy on disk is accepted instead of parsing the profile
        // file again.
        return profiles::load_clut_file(path, key, cache_dir, false);
    }

    static std::shared_ptr<CameraProfile> make(const void* command_queue,
                                               const profiles::ClutDocument&, const std::string&,
                                               const std::string&, const StreamSpace& color_space,
                                               std::int32_t kind) {
        return std::make_shared<CameraProfile>(command_queue, color_space, kind,
                                               default_wait_until_completed);
    }
};

template <>
struct CacheTraits<FilmProfile> {
    static constexpr const char* not_found =
        " **********  Film Profile Cache error: file %s not found";
    static constexpr const char* failed = " **********  Film Profile Cache error: %s";

    static Expected<profiles::MlutDocument> load(const std::string& path,
                                                 const std::vector<std::uint8_t>& key,
                                                 const std::string& cache_dir) {
        return profiles::load_mlut_file(path, key, cache_dir, false);
    }

    // Makes the object with its table slots still empty; get_profile calls load on it next.
    static std::shared_ptr<FilmProfile> make(const void* command_queue,
                                             const profiles::MlutDocument& document,
                                             const std::string& path, const std::string& cache_dir,
                                             const StreamSpace& color_space, std::int32_t kind) {
        log_message(LogLevel::info,
                    " **********  Film Profile Cache load: %s: %s from cache dir: %s",
                    document.get_id().c_str(), path.c_str(), cache_dir.c_str());
        return std::make_shared<FilmProfile>(command_queue, CLut::lut_3d, color_space, kind,
                                             default_wait_until_completed);
    }
};

}  // namespace

template <class Profile>
std::shared_ptr<Profile> ProfileCache<Profile>::get_profile(
    const void* command_queue, const std::string& path, const std::string& cache_dir,
    const std::vector<std::uint8_t>& key, const StreamSpace& color_space, std::int32_t kind) {
    using Traits = CacheTraits<Profile>;
    if (path.empty()) {
        return nullptr;
    }
    // Runs on each request and ahead of the lookup, so a file that has since been removed gives
    // null even while its profile is still in the cache.
    if (check_file_access(path, file_exists)) {
        log_message(LogLevel::error, Traits::not_found, path.c_str());
        return nullptr;
    }
    const std::lock_guard lock(mutex_);
    // Tables are built on one queue for one colour space and kind, so the same path asked for with
    // another command_queue gets an entry of its own.
    Key entry_key{path, color_space.id, kind, command_queue, color_space.type};
    if (auto found = entries_.find(entry_key); found != entries_.end()) {
        return found->second;
    }
    auto document = Traits::load(path, key, cache_dir);
    if (!document) {
        log_message(LogLevel::error, Traits::failed, document.error().message().c_str());
        return nullptr;
    }
    std::shared_ptr<Profile> profile =
        Traits::make(command_queue, *document, path, cache_dir, color_space, kind);
    // Until this succeeds the profile is held only by the local pointer, so an Error or an
    // exception drops it and the map stays unchanged.
    if (Error error = profile->load(*document)) {
        log_message(LogLevel::error, Traits::failed, error.message().c_str());
        return nullptr;
    }
    // The lock has been held since the lookup, so the key cannot have been added meanwhile.
    entries_.emplace(std::move(entry_key), profile);
    return profile;
}

template <class Profile>
void ProfileCache<Profile>::clear() {
    // Waits for a load in progress, whose entry is then removed with the others.
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

// The member bodies exist only in this file and the header declares these instantiations extern. A
// further profile type needs its own CacheTraits as well as a line here.
template class ProfileCache<CameraProfile>;
template class ProfileCache<FilmProfile>;

CameraProfileCache& camera_profile_cache() {
    static CameraProfileCache cache;
    return cache;
}

FilmProfileCache& film_profile_cache() {
    static FilmProfileCache cache;
    return cache;
}

// The mutexes are taken one after the other, never together, so a request may refill the first
// cache while the second is being emptied.
void clear_profile_caches() {
    camera_profile_cache().clear();
    film_profile_cache().clear();
}

}  // namespace talvoren
