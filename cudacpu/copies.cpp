/*
 * Moves boxes of bytes between two pitched layouts and holds the checks on a copy's ends. copy_box
 * asks two questions: do the rows lie without gaps on both sides, and is the copy large enough,
 * with its ends apart, to be shared among threads. The answers pick one of four paths: byte chunks
 * or a single memmove for a solid run, row ranges or a row loop otherwise. The threaded paths hand
 * a BoxCopy to the pool as an untyped pointer, and each callback turns its index range back into
 * addresses.
 */
#include "cudacpu/copies.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cudacpu/memory.h"
#include "cudacpu/thread_pool.h"

namespace cudacpu {

namespace {

// Copies this large run on the launch threads: one core's copy leaves most of the memory
// bandwidth unused, and a fresh destination's page faults are spread as well.
constexpr std::size_t parallel_bytes = std::size_t{4} << 20;
// Unit of work for a solid run. At the threshold a copy makes four of these, and 5 MiB plus 10
// bytes makes six.
constexpr std::size_t copy_chunk = std::size_t{1} << 20;

// Holds references to copy_box's arguments and itself lives on that function's stack, so it must
// not be used once the pool run has returned.
struct BoxCopy {
    const PitchedSide& destination;
    const PitchedSide& source;
    std::size_t row_bytes;
    std::size_t rows;
};

// Rows are numbered straight through the slices, so a range may start in one slice and end in
// another. With 3 rows per slice, r = 7 gives z = 2 and y = 1.
void copy_rows(const BoxCopy& box, std::uint64_t first, std::uint64_t end) {
    for (std::uint64_t r = first; r < end; ++r) {
        const std::size_t z = r / box.rows;
        const std::size_t y = r % box.rows;
        std::memcpy(
            box.destination.base + z * box.destination.slice_pitch + y * box.destination.pitch,
            box.source.base + z * box.source.slice_pitch + y * box.source.pitch, box.row_bytes);
    }
}

// Here row_bytes is the length of the whole run. The last chunk is clipped to it: for 5 MiB plus
// 10 bytes, chunk 5 copies just the final 10.
void copy_chunks(const void* context, std::uint64_t first, std::uint64_t end) {
    const auto& box = *static_cast<const BoxCopy*>(context);
    const std::size_t from = first * copy_chunk;
    const std::size_t to = std::min(box.row_bytes, end * copy_chunk);
    std::memcpy(box.destination.base + from, box.source.base + from, to - from);
}

void copy_row_ranges(const void* context, std::uint64_t first, std::uint64_t end) {
    copy_rows(*static_cast<const BoxCopy*>(context), first, end);
}

// Compares addresses as integers, because ordering pointers into unrelated objects is unspecified.
// Ranges that merely touch count as apart: 20 bytes at 100 and anything starting at 120.
bool apart(const unsigned char* a, std::size_t a_span, const unsigned char* b, std::size_t b_span) {
    const auto a0 = reinterpret_cast<std::uintptr_t>(a);
    const auto b0 = reinterpret_cast<std::uintptr_t>(b);
    return a0 + a_span <= b0 || b0 + b_span <= a0;
}

}  // namespace

void copy_box(const PitchedSide& destination, const PitchedSide& source, std::size_t row_bytes,
              std::size_t rows, std::size_t slices) {
    // With a single slice the slice pitch is never stepped over, so its value is ignored.
    const bool contiguous = destination.pitch == row_bytes && source.pitch == row_bytes &&
                            (slices == 1 || (destination.slice_pitch == row_bytes * rows &&
                                             source.slice_pitch == row_bytes * rows));
    const std::size_t bytes = row_bytes * rows * slices;
    // Overlapping ends keep memmove's order; those are never large frames.
    const bool parallel =
        bytes >= parallel_bytes &&
        apart(destination.base,
              box_span(destination.pitch, destination.slice_pitch, row_bytes, rows, slices),
              source.base, box_span(source.pitch, source.slice_pitch, row_bytes, rows, slices));
    if (contiguous) {
        if (parallel) {
            // Describes the box as one long row, which lets copy_chunks split it by bytes instead
            // of by rows.
            const BoxCopy whole{destination, source, bytes, 1};
            ThreadPool::instance().run((bytes + copy_chunk - 1) / copy_chunk, copy_chunks, &whole);
        } else if (bytes != 0) {
            // An empty copy may come with null bases, and memmove must not be given null even for
            // zero bytes.
            std::memmove(destination.base, source.base, bytes);
        }
        return;
    }
    if (parallel) {
        const BoxCopy box{destination, source, row_bytes, rows};
        ThreadPool::instance().run(rows * slices, copy_row_ranges, &box);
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
    // The counts are unsigned, so subtracting one from zero below would wrap to a huge span.
    if (row_bytes == 0 || rows == 0 || slices == 0) {
        return 0;
    }
    // Padding after the last row is left out, so an allocation may end right behind its bytes.
    // Pitch 256, slice pitch 1024, 100-byte rows, 4 rows and 2 slices give 1024 + 768 + 100 =
    // 1892.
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
    // Reached for a value outside the listed kinds; both output flags are then left unwritten.
    return false;
}

// Null is tested first, so it passes for an empty copy on either side. A non-null host address is
// accepted without a look at its range.
bool linear_end_ok(const void* address, bool on_device, std::size_t span) {
    if (address == nullptr) {
        return span == 0;
    }
    return !on_device || span == 0 || within_device_allocation(address, span);
}

}  // namespace cudacpu
