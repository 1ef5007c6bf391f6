#include "platform/log_file.h"

#include "platform/environment.h"

namespace talvoren {

std::string log_file_path_from_environment() {
    constexpr const char* file_name = "/TalvorenPluginLog.txt";
    if (std::string path = get_env_utf8("TALVOREN_LOGFILE"); !path.empty()) {
        return path;
    }
    return temp_folder_path() + file_name;
}

const std::string& log_file_path() {
    static const std::string path = log_file_path_from_environment();
    return path;
}

namespace {

// Settle the path at load time, whatever the order of the other static initialisers.
[[maybe_unused]] const bool log_file_path_settled = !log_file_path().empty();

}  // namespace

}  // namespace talvoren
