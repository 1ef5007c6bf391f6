#pragma once

#include <memory>
#include <string>

// The film and print profile databases in the user's container folder. The plug-in opens them
// read-only and opening never creates a database file.

namespace talvoren::platform::film {

class ProfileStorage {
  public:
    // Never fails: a container folder that cannot be read is only logged.
    ProfileStorage(const std::string& directory, bool read_only);

    bool is_read_only() const { return read_only_; }
    const std::string& get_directory() const { return directory_; }
    const std::string& get_file_name() const { return file_name_; }
    const std::string& get_db_path() const { return db_path_; }

  protected:
    ProfileStorage(const std::string& directory, const std::string& file_name, bool read_only);

  private:
    bool read_only_;
    std::string directory_;
    std::string file_name_;
    std::string db_path_;
};

}  // namespace talvoren::platform::film

namespace talvoren::platform::print {

// The film schema in its own file.
class ProfileStorage : public film::ProfileStorage {
  public:
    ProfileStorage(const std::string& directory, bool read_only);
};

}  // namespace talvoren::platform::print

namespace talvoren::platform {

// A non-zero read_only_flag opens the storage read-only.
std::shared_ptr<film::ProfileStorage> new_film_profile_storage(const std::string& directory,
                                                               unsigned read_only_flag);
std::shared_ptr<print::ProfileStorage> new_print_profile_storage(const std::string& directory,
                                                                 unsigned read_only_flag);

}  // namespace talvoren::platform
