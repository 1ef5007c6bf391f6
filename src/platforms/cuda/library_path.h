#pragma once

#include <cstdint>
#include <string>

namespace talvoren {

// The bundle's kernel module: the bundle root followed by "/Contents/Resources/default.fatbin".
// Functions made with an empty library path load it.
std::string default_library_path();

// Fills source with the in-memory module source and returns its 64-bit FNV-1a hash. The source
// is empty in this build: every module is loaded from a path.
std::uint64_t default_library_source(std::string& source);

}  // namespace talvoren
