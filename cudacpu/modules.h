// Loaded kernel modules.
#pragma once

#include <cstddef>

namespace cudacpu {

std::size_t module_count();

}  // namespace cudacpu
