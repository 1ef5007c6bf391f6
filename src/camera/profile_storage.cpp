#include "src/camera/profile_storage.h"

#include "platform/files.h"
#include "platform/log.h"

namespace talvoren::platform::camera {

ProfileStorage::ProfileStorage(const std::string& directory, bool read_only)
    : read_only_(read_only), directory_(directory), db_path_(directory + "/camera_profile_1_4.db") {
    if (check_file_access(directory_, file_readable)) {
        log_message(LogLevel::error, " **** camera::ProfileStorage Error: %s %s %s:%i",
                    "storage container dir is not created", directory_.c_str(), __FILE__, __LINE__);
    }
}

}  // namespace talvoren::platform::camera

namespace talvoren::platform {

std::shared_ptr<camera::ProfileStorage> new_camera_profile_storage(const std::string& directory,
                                                                   unsigned read_only_flag) {
    return std::make_shared<camera::ProfileStorage>(directory, read_only_flag != 0);
}

}  // namespace talvoren::platform
