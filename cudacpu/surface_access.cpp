// Surface reads and writes from device code that device code does not do inline: accesses out of
// range and through unknown surfaces. x is a byte offset into the row, as on the device.
#include <algorithm>
#include <cstring>

#include "cudacpu/kernel_abi.h"
#include "cudacpu/launch_faults.h"
#include "cudacpu/objects.h"

namespace cudacpu {
namespace {

// The element the access touches; null when it is skipped. Out of range: trap raises a launch
// fault, zero skips it, clamp moves it to the nearest element.
unsigned char* locate(const SurfaceView& s, std::size_t size, long x, long y, long z,
                      int boundary) {
    const long bytes = static_cast<long>(size);
    if (unsigned char* inside = surface_element(s, bytes, x, y, z)) {
        return inside;
    }
    if (boundary == cudaBoundaryModeZero) {
        return nullptr;
    }
    if (boundary != cudaBoundaryModeClamp || bytes > s.row_bytes) {
        raise_launch_fault();
        return nullptr;
    }
    const long last = (s.row_bytes - bytes) / bytes * bytes;
    return surface_element(s, bytes, std::clamp(x, 0L, last), std::clamp(y, 0L, s.height - 1),
                           std::clamp(z, 0L, s.depth - 1));
}

// A stale or unknown surface object faults like an access out of range.
unsigned char* locate(cudaSurfaceObject_t surface, std::size_t size, int x, int y, int z,
                      int boundary) {
    const SurfaceObject* s = surface_objects().find(surface);
    if (s == nullptr) {
        raise_launch_fault();
        return nullptr;
    }
    return locate(s->view, size, x, y, z, boundary);
}

}  // namespace
}  // namespace cudacpu

void cudacpu_surf_write(cudaSurfaceObject_t surface, const void* value, std::size_t size, int x,
                        int y, int z, int boundary) {
    if (unsigned char* address = cudacpu::locate(surface, size, x, y, z, boundary)) {
        std::memcpy(address, value, size);
    }
}

void cudacpu_surf_read(cudaSurfaceObject_t surface, void* value, std::size_t size, int x, int y,
                       int z, int boundary) {
    std::memset(value, 0, size);
    if (const unsigned char* address = cudacpu::locate(surface, size, x, y, z, boundary)) {
        std::memcpy(value, address, size);
    }
}
