#pragma once

#include <cstdint>
#include <string>

#include "platform/bundle_paths.h"

namespace talvoren {

// Fills source with the in-memory module source and returns its 64-bit FNV-1a hash. The source
// is empty in this build: every module is loaded from a path.
std::uint64_t default_library_source(std::string& source);

}  // namespace talvoren
