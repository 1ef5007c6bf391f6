/*
 * Opens the camera, film and print storages on the user's container folder and builds the LUT
 * folder paths below it. The constructor hands over to open_storages once the UserHolder base is
 * built, since the folder and flags come from there.
 */
#include "src/film/user.h"

namespace talvoren::platform {

namespace {

// Each piece starts with its own separator, so plain concatenation works: folder, "/LUTs/film" and
// "/cache" join into the film cache path.
constexpr const char* camera_luts = "/LUTs/camera";
constexpr const char* film_luts = "/LUTs/film";
constexpr const char* print_luts = "/LUTs/print";
constexpr const char* cache = "/cache";

}  // namespace

User::User(const std::string& app_name, std::uint32_t flags) : UserHolder(app_name, "", flags) {
    open_storages();
}

User::~User() = default;

// Film and print follow one read-only flag, while camera has its own.
void User::open_storages() {
    const std::string folder = get_folder();
    camera_storage_ = new_camera_profile_storage(folder, get_flags() & camera_storage_read_only);
    film_storage_ = new_film_profile_storage(folder, get_flags() & film_storages_read_only);
    print_storage_ = new_print_profile_storage(folder, get_flags() & film_storages_read_only);
}

std::string User::get_camera_lut_folder(bool relative) const {
    return relative ? camera_luts : get_folder() + camera_luts;
}

std::string User::get_camera_lut_cache_folder() const {
    return get_folder() + camera_luts + cache;
}

std::string User::get_film_lut_folder(bool relative) const {
    return relative ? film_luts : get_folder() + film_luts;
}

std::string User::get_film_lut_cache_folder() const {
    return get_folder() + film_luts + cache;
}

std::string User::get_print_lut_folder(bool relative) const {
    return relative ? print_luts : get_folder() + print_luts;
}

std::string User::get_print_lut_cache_folder() const {
    return get_folder() + print_luts + cache;
}

}  // namespace talvoren::platform
