/*
 * Loads effect presets from JSON files in the plugin bundle and finds them by profile kind. For
 * each record type, the loader goes through the kinds, reads one list file per kind and indexes
 * its ids; the resulting map is built on first use and kept for the whole process. Lookups return
 * copies and fall back to the general kind -1. The templates are defined here and instantiated at
 * the end, so a further record type needs its own line there.
 */
#include "states/profile_repository.h"

#include <exception>
#include <utility>

#include "platform/files.h"
#include "platform/log.h"
#include "states/class_versions.h"

namespace talvoren::states {

using cereal::make_nvp;

template <class T>
template <class Archive>
void detail::ProfileItem<T>::load(Archive& archive, std::uint32_t) {
    archive(make_nvp("name", name), make_nvp("id", id), make_nvp("profile", profile));
}

// Replaces the names given by the template arguments with those from the file. It leaves id_index
// alone, which load_profile_list fills once the items are in place.
template <class Item, const char* Name, const char* Group>
template <class Archive>
void detail::ProfileList<Item, Name, Group>::load(Archive& archive, std::uint32_t) {
    // The array is sized first with default items, then read element by element.
    archive(make_nvp("name", name), make_nvp("group_name", group_name),
            make_nvp("revision", revision), make_nvp("default_id", default_id),
            make_nvp("profiles", profiles));
}

// Kind -1 has no infix and is the general list that lookups fall back to.
const std::vector<ProfileKind>& profile_kinds() {
    static const std::vector<ProfileKind> kinds = {{-1, ""}, {0, "cinematic"}, {1, "photo"}};
    return kinds;
}

// For a list named N with group G, kind 0 gives .../profiles/N/index_cinematic_G.json, and kind -1
// gives .../profiles/N/index_G.json.
template <class List>
std::string profile_list_path(const std::string& bundle_root, const ProfileKind& kind) {
    std::string path = bundle_root + "/Contents/Resources/profiles/" + List::list_name + "/index_";
    if (kind.kind != -1) {
        path += std::string(kind.infix) + "_";
    }
    return path + List::list_group + ".json";
}

// Reports any standard exception as Error 400 with its text instead of letting it out. Items read
// before the failure may remain in the list, but without an index.
template <class List>
Error load_profile_list(List& list, std::istream& in) {
    list.id_index.clear();
    try {
        // The constructor already parses the stream, so malformed JSON throws here and has to be
        // inside the try.
        cereal::JSONInputArchive archive(in);
        // The member is named by the group as constructed; the file's value replaces it.
        const std::string member = list.group_name;
        // make_nvp keeps just the pointer to the key, and this load overwrites list.group_name,
        // hence the separate copy.
        archive(make_nvp(member.c_str(), list));
        // The index stores positions, so it is valid only while the profiles are neither reordered
        // nor removed.
        for (std::size_t i = 0; i < list.profiles.size(); ++i) {
            list.id_index[fnv1a64(list.profiles[i].id)] = i;
        }
        return Error();
    } catch (const std::exception& error) {
        list.id_index.clear();
        return Error(make_error_code(400), error.what());
    }
}

template <class T>
ProfileRepository<T> load_profile_repository(const std::string& bundle_root) {
    using List = ProfileListOf<T>;
    ProfileRepository<T> repository;
    for (const ProfileKind& kind : profile_kinds()) {
        try {
            const std::string path = profile_list_path<List>(bundle_root, kind);
            utf8::ifstream in(path, std::ios::binary);
            // A file that cannot be opened leaves its kind out of the map, which is what lets a
            // lookup fall back to kind -1.
            if (!in) {
                log_message(LogLevel::warning, "Tool profile %s has not been found", path.c_str());
                continue;
            }
            List list;
            if (const Error error = load_profile_list(list, in)) {
                log_message(LogLevel::warning, "Tool profile %s could not be read: %s",
                            path.c_str(), error.message().c_str());
            }
            // A list that failed to read is stored too, with an empty index. Its kind then counts
            // as present: there is no fallback, and finding any id in it gives Error 602.
            repository.emplace(kind.kind, std::move(list));
        } catch (const std::exception&) {
            // One kind's trouble does not keep the others from loading.
        }
    }
    return repository;
}

// Each record type has its own static map. The first call reads the files; later calls return the
// same map, so files changed afterwards are not noticed.
template <class T>
const ProfileRepository<T>& profile_repository() {
    static const ProfileRepository<T> repository = load_profile_repository<T>(plugin_bundle_path());
    return repository;
}

// If the map holds only kinds -1 and 0, asking for 1 gives the list of -1. Error 602 comes back
// only when neither the requested kind nor -1 is there.
template <class T>
Expected<ProfileListOf<T>> find_profile_repository(const ProfileRepository<T>& repository,
                                                   std::int32_t kind) {
    auto found = repository.find(kind);
    if (found == repository.end() && kind != -1) {
        found = repository.find(-1);
    }
    if (found == repository.end()) {
        return Error(make_error_code(602), format_message("Could not find profile repository: %s",
                                                          ProfileListOf<T>::list_group));
    }
    // The caller receives a copy of the whole list, so changing it does not affect the repository.
    return found->second;
}

template <class T>
Expected<ProfileListOf<T>> find_profile_repository(std::int32_t kind) {
    return find_profile_repository<T>(profile_repository<T>(), kind);
}

// Instantiates the function templates for one record type, since their bodies are visible only
// here and other sources have to link against them.
#define TALVOREN_PROFILE_REPOSITORY(Record)                                                 \
    template std::string profile_list_path<ProfileListOf<Record>>(const std::string&,       \
                                                                  const ProfileKind&);      \
    template Error load_profile_list(ProfileListOf<Record>&, std::istream&);                \
    template ProfileRepository<Record> load_profile_repository<Record>(const std::string&); \
    template const ProfileRepository<Record>& profile_repository<Record>();                 \
    template Expected<ProfileListOf<Record>> find_profile_repository<Record>(               \
        const ProfileRepository<Record>&, std::int32_t);                                    \
    template Expected<ProfileListOf<Record>> find_profile_repository<Record>(std::int32_t);

TALVOREN_PROFILE_REPOSITORY(Bloom)
TALVOREN_PROFILE_REPOSITORY(Grain)
TALVOREN_PROFILE_REPOSITORY(Halation)
TALVOREN_PROFILE_REPOSITORY(FilmBreath)
TALVOREN_PROFILE_REPOSITORY(GateWeave)
TALVOREN_PROFILE_REPOSITORY(FilmDamage)

}  // namespace talvoren::states
