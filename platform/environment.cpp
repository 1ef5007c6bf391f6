#include "platform/environment.h"

#include <cstdlib>

namespace talvoren {

std::string get_env_utf8(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

}  // namespace talvoren
