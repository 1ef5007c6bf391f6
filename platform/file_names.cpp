#include "platform/file_names.h"

namespace talvoren {

std::string substring_after_last(const std::string& text, char separator) {
    const auto position = text.rfind(separator);
    return position == std::string::npos ? text : text.substr(position + 1);
}

std::string remove_extension(const std::string& text) {
    return text.substr(0, text.rfind('.'));
}

}  // namespace talvoren
