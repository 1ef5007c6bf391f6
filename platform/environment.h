#pragma once

#include <string>

namespace talvoren {

// The value of an environment variable, or an empty string when it is not set.
std::string get_env_utf8(const std::string& name);

}  // namespace talvoren
