// The one copy routine behind every memcpy: a box of rows and slices between two pitched
// layouts, with the checks that keep a copy inside its device allocation.
#pragma once

#include <cstddef>

#include "cudacpu/api.h"

namespace cudacpu {

struct PitchedSide {
    unsigned char* base;
    std::size_t pitch;        // bytes between rows
    std::size_t slice_pitch;  // bytes between slices
};

void copy_box(const PitchedSide& destination, const PitchedSide& source, std::size_t row_bytes,
              std::size_t rows, std::size_t slices);

// Bytes a pitched box spans from its first byte to its last.
std::size_t box_span(std::size_t pitch, std::size_t slice_pitch, std::size_t row_bytes,
                     std::size_t rows, std::size_t slices);

// Which ends of a copy are device memory; cudaMemcpyDefault decides by the pointers. False for
// a kind that is not a copy kind.
bool device_ends(cudaMemcpyKind kind, const void* destination, const void* source,
                 bool& destination_on_device, bool& source_on_device);

// A linear end of a copy is acceptable when it is host memory or lies inside one allocation.
bool linear_end_ok(const void* address, bool on_device, std::size_t span);

}  // namespace cudacpu
