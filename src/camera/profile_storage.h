#pragma once

#include <memory>
#include <string>

// The camera profile database in the user's container folder. The plug-in opens it read-only
// and opening never creates a database file.

namespace talvoren::platform::camera {

class ProfileStorage {
  public:
    // Never fails: a container folder that cannot be read is only logged.
    ProfileStorage(const std::string& directory, bool read_only);

    bool is_read_only() const { return read_only_; }
    const std::string& get_directory() const { return directory_; }
    const std::string& get_db_path() const { return db_path_; }

  private:
    bool read_only_;
    std::string directory_;
    std::string db_path_;
};

}  // namespace talvoren::platform::camera

namespace talvoren::platform {

// A non-zero read_only_flag opens the storage read-only.
std::shared_ptr<camera::ProfileStorage> new_camera_profile_storage(const std::string& directory,
                                                                   unsigned read_only_flag);

}  // namespace talvoren::platform
