#pragma once

#include <string>

namespace talvoren {

// The text after the last `separator`: all of it when there is none, empty when it ends with it.
std::string substring_after_last(const std::string& text, char separator);

// The text before its last '.', looked for in the whole text (folder names included).
std::string remove_extension(const std::string& text);

}  // namespace talvoren
