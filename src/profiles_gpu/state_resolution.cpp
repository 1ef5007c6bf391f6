/*
 * Completes the film, print and camera profile entries of a State from the ids it already holds,
 * adding folders, paths, existence and the flags that depend on them. Film and camera profiles are
 * looked up in the user's storage through resolve_from_storage, while print profiles come from the
 * print media list. resolve_profiles runs film, print and camera in that order and stops at the
 * first Error. The steps share fields: the print step writes into film.profile after the film step
 * has filled it, and the camera step can switch off film compression.
 */
#include <exception>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/path_containment.h"
#include "processor/stream_input.h"
#include "src/film/user.h"
#include "states/print_media.h"
#include "states/state.h"

namespace talvoren {

namespace {

// The local path of a record comes from a database the download tool fills: one that would
// lead out of the storage folder is refused before the record takes it.
Error outside_folder(const std::string& id) {
    return Error(make_error_code(605),
                 format_error_message("Profile %s points outside its storage folder", id.c_str()));
}

// A database profile into `file`: its folders, then the record's id and path, and whether the
// file can be read. The record keeps its old path and `is_exist` when the lookup fails.
template <class Storage>
Error resolve_from_storage(states::CLutFile& file, const std::string& id, Storage* storage,
                           const std::string& cache_dir, const std::string& container) {
    // The id and both folders are set ahead of the checks, so they are changed even when the
    // lookup then fails.
    file.id = id;
    file.set_cache_dir(cache_dir);
    file.set_storage_dir(container);
    if (storage == nullptr) {
        return Error(make_error_code(602), "Profile storage is not available");
    }
    auto record = storage->get_profile(file.id, -1);
    if (!record) {
        return record.error();
    }
    if (!tail_stays_inside_folder(record->local_path)) {
        return outside_folder(file.id);
    }
    file.set_from_record(*record);
    // A file that cannot be read is no Error: the call succeeds and is_exist is false.
    file.is_exist = !check_file_access(file.get_path(), file_readable);
    return Error();
}

}  // namespace

Error State::resolve_film_profile(const std::string& id, const platform::User& user) {
    return resolve_from_storage(film.profile, id, user.get_film_storage(),
                                user.get_film_lut_cache_folder(), user.get_folder());
}

Error State::resolve_camera_profile(const std::string& id, const platform::User& user,
                                    const std::shared_ptr<const processor::StreamInput>& spaces) {
    states::CLutFile& profile = input.camera.profile;
    // Only a camera colour space needs a profile from storage. For other types the id is merely
    // noted and the space is taken afresh from the list.
    if (input.space.type == StreamSpace::camera_type) {
        if (Error error =
                resolve_from_storage(profile, id, user.get_camera_storage(),
                                     user.get_camera_lut_cache_folder(), user.get_folder())) {
            return error;
        }
        // Reached only after a successful lookup, so a failed one leaves both switches as they
        // were.
        input.camera.enabled = true;
        film.compression_enabled = false;
        return Error();
    }
    profile.id = id;
    // Without a list, as when save_state passes nullptr, input.space stays as it is.
    if (spaces) {
        input.space = spaces->get_space(spaces->find_by_id(input.space.id));
    }
    return Error();
}

Error State::resolve_print_profile(const std::string& id, const platform::User& user) {
    states::CLutFile& profile = print_options.print_media.profile;
    profile.id = id;
    // A local copy of the list; entry points into it, so it has to outlive each use of entry
    // below.
    const std::vector<states::PrintMedia> media = states::print_media_list_instance().entries();
    const states::PrintMedia* entry = nullptr;
    for (const states::PrintMedia& candidate : media) {
        // The first medium with the id wins if several share it.
        if (candidate.id == profile.id) {
            entry = &candidate;
            break;
        }
    }
    const auto take_flags = [this](const states::PrintMedia& from) {
        film.profile.normalize = from.normalize;
        film.compensate_paper = from.compensate_paper;
        print_options.cineon_print_space = from.cineon_print_space;
    };
    // With printing off the chosen medium does not matter: the flags come from the first one in
    // the list, or stay unchanged when the list is empty.
    if (!print_options.enabled) {
        if (!media.empty()) {
            take_flags(media.front());
        }
        return Error();
    }
    // An unknown id is no Error; the profile is marked as not existing and the flags are left
    // alone.
    if (entry == nullptr) {
        profile.is_exist = false;
        return Error();
    }
    if (entry->builtin || entry->path.empty()) {
        // A medium without a file: a default record under the medium's id, its hash following.
        profile = states::CLutFile();
        profile.set(entry->id, std::string());
    } else {
        // Entries in user storage get the user's folder as their storage folder and must stay
        // inside it; the others are given an empty storage folder.
        if (entry->user_storage && !tail_stays_inside_folder(entry->path)) {
            return outside_folder(entry->id);
        }
        profile.set_cache_dir(user.get_print_lut_cache_folder());
        profile.set_storage_dir(entry->user_storage ? user.get_folder() : std::string());
        profile.set(entry->id, entry->path);
        profile.is_exist = true;
    }
    // Comes after the path check, so a refused medium does not change the flags.
    take_flags(*entry);
    return Error();
}

Error State::resolve_profiles(const platform::User& user,
                              const std::shared_ptr<const processor::StreamInput>& spaces) {
    // The steps write straight into this State, so when a later one fails the results of the
    // earlier ones remain. Exceptions from any step come back as Error 400.
    try {
        if (Error error = resolve_film_profile(film.profile.id, user)) {
            return error;
        }
        if (Error error = resolve_print_profile(print_options.print_media.profile.id, user)) {
            return error;
        }
        return resolve_camera_profile(input.camera.profile.id, user, spaces);
    } catch (const std::exception& error) {
        return Error(make_error_code(400), error.what());
    }
}

Error State::save_state(std::ostream& out, const platform::User& user) const {
    // The profiles are resolved on the State handed to the callback, which leaves this const
    // object's own entries alone.
    return save_state(out, [&user](State& copy) { return copy.resolve_profiles(user, nullptr); });
}

}  // namespace talvoren
