#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The key of every profile payload and every payload cache file. It is a setting: the build
// writes it into the bundle's resources, and TALVOREN_PROFILE_KEY_FILE may name another key
// file. The key is never logged, shown or written by the plug-in.

namespace talvoren::profiles {

// The 32 bytes read once at start-up, or an empty key when the key file is missing or
// malformed; the readers then use eight zero bytes and real profiles fail to load.
const std::vector<std::uint8_t>& profile_payload_key();

// The key file the plug-in reads: the variable's value when it is set and not empty, else
// "<bundle>/Contents/Resources/profile_payload.key".
std::string payload_key_file_path();

// 64 hexadecimal digits, optionally followed by one line break, give 32 bytes; anything else,
// or a file that cannot be read, gives an empty key.
std::vector<std::uint8_t> read_payload_key_file(const std::string& path);

}  // namespace talvoren::profiles
