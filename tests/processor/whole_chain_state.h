#pragma once

#include <cstdint>
#include <string>

#include "states/state.h"

namespace talvoren::test {

// Writes the camera, film and print profiles the whole chain reads into `folder`, enciphered
// with the process's key, as the kernels decipher them.
void write_chain_profiles(const std::string& folder);

// A State with every section of the chain available and on, its profiles those of `folder`,
// the grain of `grain_type`.
State everything_on(const std::string& folder, std::int32_t grain_type = 0);

}  // namespace talvoren::test
