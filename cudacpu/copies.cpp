#include "cudacpu/copies.h"

#include <cstring>

#include "cudacpu/memory.h"

namespace cudacpu {

void copy_box(const PitchedSide& destination, const PitchedSide& source, std::size_t row_bytes,
              std::size_t rows, std::size_t slices) {
    const bool contiguous = destination.pitch == row_bytes && source.pitch == row_bytes &&
                            (slices == 1 || (destination.slice_pitch == row_bytes * rows &&
                                             source.slice_pitch == row_bytes * rows));
    if (contiguous) {
        std::memmove(destination.base, source.base, row_bytes * rows * slices);
        return;
    }
    for (std::size_t z = 0; z < slices; ++z) {
        for (std::size_t y = 0; y < rows; ++y) {
            std::memmove(destination.base + z * destination.slice_pitch + y * destination.pitch,
                         source.base + z * source.slice_pitch + y * source.pitch, row_bytes);
        }
    }
}

std::size_t box_span(std::size_t pitch, std::size_t slice_pitch, std::size_t row_bytes,
                     std::size_t rows, std::size_t slices) {
    if (row_bytes == 0 || rows == 0 || slices == 0) {
        return 0;
    }
    return (slices - 1) * slice_pitch + (rows - 1) * pitch + row_bytes;
}

bool device_ends(cudaMemcpyKind kind, const void* destination, const void* source,
                 bool& destination_on_device, bool& source_on_device) {
    switch (kind) {
        case cudaMemcpyHostToHost:
            destination_on_device = false;
            source_on_device = false;
            return true;
        case cudaMemcpyHostToDevice:
            destination_on_device = true;
            source_on_device = false;
            return true;
        case cudaMemcpyDeviceToHost:
            destination_on_device = false;
            source_on_device = true;
            return true;
        case cudaMemcpyDeviceToDevice:
            destination_on_device = true;
            source_on_device = true;
            return true;
        case cudaMemcpyDefault:
            destination_on_device = is_device_pointer(destination);
            source_on_device = is_device_pointer(source);
            return true;
    }
    return false;
}

bool linear_end_ok(const void* address, bool on_device, std::size_t span) {
    if (address == nullptr) {
        return span == 0;
    }
    return !on_device || span == 0 || within_device_allocation(address, span);
}

}  // namespace cudacpu
