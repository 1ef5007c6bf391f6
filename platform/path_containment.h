#pragma once

#include <string_view>

namespace talvoren {

// Profile records name their files by a tail that is appended to the container folder with no
// separator inserted (the tail carries its own). The tail comes from outside, so before it is
// joined it must keep the result inside the folder: it starts with '/', holds no NUL byte and
// none of its components is "..". The check is on the text alone; the folder is not read.
bool tail_stays_inside_folder(std::string_view tail);

}  // namespace talvoren
