// The check a kernel module file passes before it is mapped: dlopen maps a shared object as the
// file gives it, and a truncated or damaged one faults on its first access past the end of the
// file, which would take the whole process down rather than fail the load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace cudacpu {

// Copies `length` bytes of the file at `offset` into `out`; false when it cannot.
using ReadFileBytes = std::function<bool(std::uint64_t offset, void* out, std::size_t length)>;

// True for a whole shared object of this machine in a file of `size` bytes: an ELF header of
// this machine's class, byte order and architecture for a shared object, and the program
// headers, section headers and every segment and section's bytes inside the file.
bool is_whole_shared_object(std::uint64_t size, const ReadFileBytes& read);

}  // namespace cudacpu
