// Zero-filled host blocks standing in for device memory. Large blocks come straight from the
// kernel, so their pages cost nothing until they are touched, or are released ones of the same
// size, zeroed again.
#pragma once

#include <cstddef>

namespace cudacpu {

// Aligned to 256 bytes, as device allocations are; null when the host is out of memory.
void* allocate_zeroed(std::size_t bytes);
void release_zeroed(void* block, std::size_t bytes);

}  // namespace cudacpu
