#include "platform/files.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace talvoren {

Error check_file_access(const std::string& path, int mode) {
    const int posix_mode =
        ((mode & file_readable) ? R_OK : 0) | ((mode & file_writable) ? W_OK : 0);
    if (::access(path.c_str(), posix_mode == 0 ? F_OK : posix_mode) == 0) {
        return {};
    }
    return Error(make_error_code(605),
                 format_error_message("File %s could not be found or has no certain permissions",
                                      path.c_str()));
}

Error make_directories(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        return Error(make_error_code(400), error.message());
    }
    return {};
}

namespace utf8 {

void ifstream::open(const std::string& path, std::ios_base::openmode mode) {
    std::ifstream::open(path, mode | std::ios_base::in);
}

void ofstream::open(const std::string& path, std::ios_base::openmode mode) {
    std::ofstream::open(path, mode | std::ios_base::out);
}

}  // namespace utf8

}  // namespace talvoren
