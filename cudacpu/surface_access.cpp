// Surface reads and writes from device code: x is a byte offset into the row, as on the device.
#include <algorithm>
#include <cstring>

#include "cudacpu/kernel_abi.h"
#include "cudacpu/launch_faults.h"
#include "cudacpu/objects.h"

namespace cudacpu {
namespace {

enum class Place { inside, skip };

// Resolves the access to a byte address. Out of range: trap raises a launch fault, zero skips
// it, clamp moves it to the nearest element.
Place locate(const Array& array, std::size_t size, long x, long y, long z, int boundary,
             unsigned char*& address) {
    const long row = static_cast<long>(array.row_bytes());
    const long height = array.dimensions > 1 ? static_cast<long>(array.height) : 1;
    const long depth = array.dimensions > 2 ? static_cast<long>(array.depth) : 1;
    const long bytes = static_cast<long>(size);
    const bool inside =
        x >= 0 && bytes <= row && x <= row - bytes && y >= 0 && y < height && z >= 0 && z < depth;
    if (!inside) {
        if (boundary == cudaBoundaryModeZero) {
            return Place::skip;
        }
        if (boundary != cudaBoundaryModeClamp || bytes > row) {
            raise_launch_fault();
            return Place::skip;
        }
        const long last = (row - bytes) / bytes * bytes;
        x = std::clamp(x, 0L, last);
        y = std::clamp(y, 0L, height - 1);
        z = std::clamp(z, 0L, depth - 1);
    }
    address = array.texels + static_cast<std::size_t>(z) * array.slice_bytes() +
              static_cast<std::size_t>(y) * array.row_bytes() + static_cast<std::size_t>(x);
    return Place::inside;
}

// Fixed-size copies for the usual element sizes, so that they compile to plain moves.
void copy_element(void* to, const void* from, std::size_t size) {
    switch (size) {
        case 16:
            std::memcpy(to, from, 16);
            break;
        case 8:
            std::memcpy(to, from, 8);
            break;
        case 4:
            std::memcpy(to, from, 4);
            break;
        default:
            std::memcpy(to, from, size);
            break;
    }
}

}  // namespace
}  // namespace cudacpu

// A stale or unknown surface object faults like an access out of range.
void cudacpu_surf_write(cudaSurfaceObject_t surface, const void* value, std::size_t size, int x,
                        int y, int z, int boundary) {
    const cudacpu::SurfaceObject* s = cudacpu::surface_objects().find(surface);
    if (s == nullptr) {
        cudacpu::raise_launch_fault();
        return;
    }
    unsigned char* address = nullptr;
    if (cudacpu::locate(*s->array, size, x, y, z, boundary, address) == cudacpu::Place::inside) {
        cudacpu::copy_element(address, value, size);
    }
}

void cudacpu_surf_read(cudaSurfaceObject_t surface, void* value, std::size_t size, int x, int y,
                       int z, int boundary) {
    std::memset(value, 0, size);
    const cudacpu::SurfaceObject* s = cudacpu::surface_objects().find(surface);
    if (s == nullptr) {
        cudacpu::raise_launch_fault();
        return;
    }
    unsigned char* address = nullptr;
    if (cudacpu::locate(*s->array, size, x, y, z, boundary, address) == cudacpu::Place::inside) {
        cudacpu::copy_element(value, address, size);
    }
}
