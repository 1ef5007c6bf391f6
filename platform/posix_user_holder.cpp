#include "platform/posix_user_holder.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <vector>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/fnv1a64.h"
#include "platform/log.h"
#include "platform/preferences_file.h"

namespace talvoren::platform::posix {

namespace {

std::mutex& preferences_mutex() {
    static std::mutex mutex;
    return mutex;
}

struct Account {
    std::string login_name;
    std::string display_name;
    std::string home;
};

std::optional<Account> current_account() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || entry.pw_name == nullptr || entry.pw_name[0] == '\0') {
        return std::nullopt;
    }
    Account account{entry.pw_name, "", entry.pw_dir ? entry.pw_dir : ""};
    if (entry.pw_gecos != nullptr) {
        // The full name is the first comma-separated field of the comment.
        const std::string gecos = entry.pw_gecos;
        account.display_name = gecos.substr(0, gecos.find(','));
    }
    return account;
}

std::string login_name(const std::optional<Account>& account) {
    if (account) {
        return account->login_name;
    }
    if (std::string name = get_env_utf8("USERNAME"); !name.empty()) {
        return name;
    }
    return "unnamed person";
}

std::string display_name(const std::optional<Account>& account) {
    if (account) {
        return account->display_name.empty() ? account->login_name : account->display_name;
    }
    return get_env_utf8("USERNAME");
}

std::string local_folder(const std::optional<Account>& account) {
    if (std::string folder = get_env_utf8("TALVOREN_USER_LOCAL"); !folder.empty()) {
        return folder;
    }
    if (std::string folder = get_env_utf8("XDG_DATA_HOME"); !folder.empty()) {
        return folder;
    }
    std::string home = get_env_utf8("HOME");
    if (home.empty() && account) {
        home = account->home;
    }
    return home.empty() ? std::string() : home + "/.local/share";
}

}  // namespace

UserHolder::UserHolder(const std::string& app_name, const std::string& old_app_name, bool read_only)
    : app_name_(app_name), read_only_(read_only) {
    const std::optional<Account> account = current_account();
    user_name_ = std::to_string(fnv1a64(login_name(account)));
    display_name_ = display_name(account);
    const std::string local = local_folder(account);
    folder_ = local + "/talvoren/" + app_name_;
    preferences_path_ = folder_ + "/preferences.json";
    log_message(LogLevel::info, "UserWin container initialized: preference path: %s",
                preferences_path_.c_str());

    const std::lock_guard lock(preferences_mutex());
    if (const Error made = make_directories(folder_)) {
        log_message(LogLevel::error, "UserWin container storage %s could not be created: %s",
                    folder_.c_str(), made.message().c_str());
    }
    if (!old_app_name.empty()) {
        migrate_preferences(local, old_app_name);
    }
}

void UserHolder::migrate_preferences(const std::string& local_folder,
                                     const std::string& old_app_name) {
    const std::string old_path = local_folder + "/" + old_app_name + "/preferences.json";
    if (!check_file_access(preferences_path_, file_readable) ||
        check_file_access(old_path, file_readable)) {
        return;
    }
    const Expected<nlohmann::json> document = read_preferences_file(old_path, folder_, read_only_);
    const Error error =
        document ? write_preferences_file(preferences_path_, *document) : document.error();
    if (error) {
        log_message(LogLevel::error, "UserWin container read preferences error: %s",
                    error.message().c_str());
    }
}

Expected<nlohmann::json> UserHolder::get_value(const std::string& key) const {
    const std::lock_guard lock(preferences_mutex());
    try {
        Expected<nlohmann::json> document =
            read_preferences_file(preferences_path_, folder_, read_only_);
        if (!document) {
            return document;
        }
        if (document->is_object() && document->contains(key)) {
            return nlohmann::json((*document)[key]);
        }
        return nlohmann::json();
    } catch (const std::exception& error) {
        return Error(make_error_code(604), error.what());
    }
}

Error UserHolder::set_value(const nlohmann::json& value, const std::string& key) {
    const std::lock_guard lock(preferences_mutex());
    try {
        Expected<nlohmann::json> document =
            read_preferences_file(preferences_path_, folder_, read_only_);
        if (!document) {
            return document.error();
        }
        (*document)[key] = value;
        if (!read_only_) {
            return write_preferences_file(preferences_path_, *document);
        }
        return {};
    } catch (const std::exception& error) {
        return Error(make_error_code(604), error.what());
    }
}

Error UserHolder::check_preferences() const {
    const std::lock_guard lock(preferences_mutex());
    return read_preferences_file(preferences_path_, folder_, read_only_).error();
}

std::string UserHolder::get_os_version() const {
    utsname names{};
    if (::uname(&names) != 0) {
        return "Failed to get OS version";
    }
    return std::string(names.sysname) + " " + names.release;
}

}  // namespace talvoren::platform::posix
