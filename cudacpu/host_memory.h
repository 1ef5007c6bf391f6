// Host blocks standing in for device memory. As on a GPU their contents start undefined: nothing
// fills them, unless the test switch (cudacpu::testing::set_nan_fill) asks for a NaN pattern.
// Large blocks come straight from the kernel, so their pages cost nothing until they are
// touched, or are released ones of the same size.
#pragma once

#include <cstddef>

namespace cudacpu {

// Aligned to 256 bytes, as device allocations are; null when the host is out of memory.
void* allocate_block(std::size_t bytes);
void release_block(void* block, std::size_t bytes);

}  // namespace cudacpu
