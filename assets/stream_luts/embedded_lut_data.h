#pragma once

#include <cstddef>

namespace talvoren {

// The eight stream-transform tables as the build computed them, one after another, each an edge
// size and a channel count (unsigned 64-bit little-endian) and then its RGBA float entries.
const unsigned char* embedded_stream_lut_bytes();
std::size_t embedded_stream_lut_length();

}  // namespace talvoren
