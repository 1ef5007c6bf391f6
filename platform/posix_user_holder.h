#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/error.h"
#include "platform/expected.h"

namespace talvoren::platform {

namespace posix {

// Who the user is and where the per-user folder lies, on POSIX: the login name and display
// name from the password database, the folder under TALVOREN_USER_LOCAL, else $XDG_DATA_HOME,
// else ~/.local/share. Every preferences access of every holder in the process is serialised
// by one lock, and reads the file afresh, so changes by other processes are seen.
class UserHolder {
  public:
    // old_app_name, when not empty, names an earlier folder whose preferences are carried over
    // when the new folder has none.
    UserHolder(const std::string& app_name, const std::string& old_app_name, bool read_only);

    const std::string& get_app_name() const { return app_name_; }
    // The decimal 64-bit FNV-1a hash of the login name, not the name itself.
    const std::string& get_user_name() const { return user_name_; }
    const std::string& get_display_name() const { return display_name_; }
    const std::string& get_folder() const { return folder_; }
    const std::string& get_preferences_path() const { return preferences_path_; }

    // The value stored under the key, null when there is none.
    Expected<nlohmann::json> get_value(const std::string& key) const;
    std::string get_os_version() const;
    Error set_value(const nlohmann::json& value, const std::string& key);
    Error check_preferences() const;

  private:
    void migrate_preferences(const std::string& local_folder, const std::string& old_app_name);

    std::string app_name_;
    std::string user_name_;
    std::string display_name_;
    std::string folder_;
    std::string preferences_path_;
    bool read_only_;
};

}  // namespace posix

namespace impl {
using UserHolder = posix::UserHolder;
}

}  // namespace talvoren::platform
