#include "src/film/profile_storage.h"

#include "platform/files.h"
#include "platform/log.h"

namespace talvoren::platform::film {

ProfileStorage::ProfileStorage(const std::string& directory, bool read_only)
    : ProfileStorage(directory, "film_profiles_1_4.db", read_only) {}

ProfileStorage::ProfileStorage(const std::string& directory, const std::string& file_name,
                               bool read_only)
    : read_only_(read_only),
      directory_(directory),
      file_name_(file_name),
      db_path_(directory + "/" + file_name) {
    if (check_file_access(directory_, file_readable)) {
        log_message(LogLevel::error, " **** ProfileStorage[%s] Error: %s %s %s:%i",
                    file_name_.c_str(), "storage container dir is not created", directory_.c_str(),
                    __FILE__, __LINE__);
    }
}

}  // namespace talvoren::platform::film

namespace talvoren::platform::print {

ProfileStorage::ProfileStorage(const std::string& directory, bool read_only)
    : film::ProfileStorage(directory, "print_profiles_1_4.db", read_only) {}

}  // namespace talvoren::platform::print

namespace talvoren::platform {

std::shared_ptr<film::ProfileStorage> new_film_profile_storage(const std::string& directory,
                                                               unsigned read_only_flag) {
    return std::make_shared<film::ProfileStorage>(directory, read_only_flag != 0);
}

std::shared_ptr<print::ProfileStorage> new_print_profile_storage(const std::string& directory,
                                                                 unsigned read_only_flag) {
    return std::make_shared<print::ProfileStorage>(directory, read_only_flag != 0);
}

}  // namespace talvoren::platform
