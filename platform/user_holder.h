#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/error.h"
#include "platform/expected.h"
#include "platform/posix_user_holder.h"

namespace talvoren::platform {

// The user's identity and preference store. Preferences are read from the file on every call
// and the whole file is rewritten on every change; errors are returned, never thrown.
class UserHolder : public std::enable_shared_from_this<UserHolder> {
  public:
    // Flag masks.
    static constexpr std::uint32_t preferences_read_only = 2;
    static constexpr std::uint32_t film_storages_read_only = 4;  // film and print
    static constexpr std::uint32_t camera_storage_read_only = 8;

    UserHolder(const std::string& app_name, const std::string& old_app_name, std::uint32_t flags);

    virtual std::string get_app_name() const;
    virtual std::string get_user_name() const;
    virtual std::string get_display_name() const;
    // The container folder: <local data folder>/talvoren/<app name>.
    virtual std::string get_folder() const;
    virtual std::string get_preferences_path() const;
    // The stored value, or null when the key is not there (or the document is not a map);
    // 604 with the decoder's text for a file that does not decode, 605 for one that cannot be
    // read or a folder that is missing or cannot be created.
    virtual Expected<nlohmann::json> get_value(const std::string& key) const;
    virtual std::string get_os_version() const;
    // Adds or replaces one member and rewrites the file. 604 "Preference db is read only" with
    // the read-only flag (nothing is touched); a file that does not decode is left as it is.
    virtual Error set_value(const nlohmann::json& value, const std::string& key);
    // Success when the file reads as a document (none at all included).
    virtual Error check_preferences() const;
    virtual ~UserHolder();

  protected:
    std::uint32_t get_flags() const { return flags_; }

  private:
    std::uint32_t flags_;
    std::shared_ptr<impl::UserHolder> impl_;
};

}  // namespace talvoren::platform
