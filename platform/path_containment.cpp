#include "platform/path_containment.h"

namespace talvoren {

bool tail_stays_inside_folder(std::string_view tail) {
    // Without a leading separator the tail would extend the folder's own last name.
    if (tail.empty() || tail.front() != '/' || tail.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 1;
    while (start <= tail.size()) {
        std::size_t end = tail.find('/', start);
        if (end == std::string_view::npos) {
            end = tail.size();
        }
        if (tail.substr(start, end - start) == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace talvoren
