#pragma once

#include <fstream>
#include <string>

#include "platform/error.h"

namespace talvoren {

// Access modes of check_file_access, combinable as on POSIX access(): 0 exists, 2 writable,
// 4 readable, 6 readable and writable.
inline constexpr int file_exists = 0;
inline constexpr int file_writable = 2;
inline constexpr int file_readable = 4;
inline constexpr int file_readable_writable = 6;

// Error 605 "File <path> could not be found or has no certain permissions" when the test fails.
Error check_file_access(const std::string& path, int mode);

// Creates the folder and its missing parents; existing folders are fine. Error 400 with the
// system's text on failure.
Error make_directories(const std::string& path);

namespace utf8 {

// File streams on UTF-8 paths. A failed open leaves the stream failed; a good one clears it.
class ifstream : public std::ifstream {
  public:
    using std::ifstream::ifstream;
    void open(const std::string& path, std::ios_base::openmode mode = std::ios_base::in);
};

class ofstream : public std::ofstream {
  public:
    using std::ofstream::ofstream;
    void open(const std::string& path, std::ios_base::openmode mode = std::ios_base::out);
};

}  // namespace utf8

}  // namespace talvoren
