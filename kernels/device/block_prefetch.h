#include "talvoren/gpu/device_prelude.h"

// The cpu's requests for a block's rows ahead of their use. A block's rows are short runs far
// apart in memory, which the processor does not fetch ahead by itself: asked for all at once,
// they arrive together instead of one after another.
#pragma once

#include <cstddef>

namespace talvoren::device {

#if !defined(__CUDACC__)
// `rows` runs of `run_bytes` from `first`, `row_bytes` apart.
template <bool ForWrite = false>
__device__ inline void prefetch_rows(const void* first, std::size_t row_bytes, long rows,
                                     std::size_t run_bytes) {
    const auto* at = static_cast<const unsigned char*>(first);
    for (long j = 0; j < rows; ++j, at += row_bytes) {
        for (std::size_t b = 0; b < run_bytes; b += 64) {
            __builtin_prefetch(at + b, ForWrite ? 1 : 0);
        }
        // The run's last line, when it does not start on one.
        if (run_bytes > 0) {
            __builtin_prefetch(at + run_bytes - 1, ForWrite ? 1 : 0);
        }
    }
}
#endif

}  // namespace talvoren::device
