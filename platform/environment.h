#pragma once

#include <string>

namespace talvoren {

// The value of an environment variable, or an empty string when it is not set.
std::string get_env_utf8(const std::string& name);

// The temporary folder: the value of TEMP, else of TMPDIR, else "/tmp"; an empty value counts
// as unset. Used as given, without a trailing separator added or removed.
std::string temp_folder_path();

}  // namespace talvoren
