#include "platform/environment.h"

#include <cstdlib>

namespace talvoren {

std::string get_env_utf8(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

std::string temp_folder_path() {
    for (const char* folder_variable : {"TEMP", "TMPDIR"}) {
        if (std::string folder = get_env_utf8(folder_variable); !folder.empty()) {
            return folder;
        }
    }
    return "/tmp";
}

}  // namespace talvoren
