#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

// How the render command puts its result at the output path without harming anything else
// there or beside it. Both calls throw std::runtime_error with a one-line reason naming the path.

namespace talvoren::render {

// Checks, without opening or creating anything, that `path` can take the output: nothing is
// there, or a regular file, or a symbolic link that leads nowhere or to a regular file, and its
// folder exists and is writable. A folder, FIFO, device or socket (or a link to one) is refused,
// so nothing ever blocks on it.
void check_output_location(const std::string& path);

// Puts `bytes` at `path`: written to a file of its own beside it (created exclusively, never
// through a symbolic link, mode 0666 less the umask), flushed to disk, then renamed over `path`.
// A symbolic link at `path` is replaced itself; whatever it leads to stays as it was. Nothing at
// `path` changes unless the whole file was written, and on failure the only file removed is the
// one this call created.
void replace_output_file(const std::string& path, std::span<const unsigned char> bytes);

// Where the writer given to replace_output_file below puts the output's bytes, at any offset and
// in any order. A failed write throws std::runtime_error with a one-line reason naming the path.
class OutputFileWriter {
  public:
    virtual void write_at(std::uint64_t offset, std::span<const unsigned char> bytes) = 0;
    // The output's path, for the writer's own messages.
    virtual const std::string& path() const = 0;

  protected:
    ~OutputFileWriter() = default;
};

// As above, with the bytes written by `write` while it makes them, so that they go to disk
// without a buffer of the whole file. Should `write` throw, nothing at `path` changes and the
// file made beside it is removed.
void replace_output_file(const std::string& path,
                         const std::function<void(OutputFileWriter&)>& write);

// The hidden names beside `path` that replace_output_file tries in turn, attempt 0 first: unique
// to the process by its id, the attempt number stepping past names that are already taken.
inline constexpr int temporary_name_attempts = 100;
std::string temporary_output_name(const std::string& path, int attempt);

}  // namespace talvoren::render
