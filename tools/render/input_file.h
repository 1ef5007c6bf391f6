#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace talvoren::render {

// The whole of the file at `path`, from a regular file only: stat comes first, so that a device
// is never opened; the file is opened non-blocking, so that a FIFO put there meanwhile is refused
// instead of waited on, and checked again once open. A file of more than `largest` bytes is not
// read. Throws std::runtime_error with a one-line reason naming the path.
std::vector<unsigned char> read_input_file(const std::string& path, std::uint64_t largest);

}  // namespace talvoren::render
