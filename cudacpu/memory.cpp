/*
 * Allocates, frees, copies and fills device memory, which here is host memory tracked in a
 * registry keyed by base address. cudaMalloc adds an entry and cudaFree takes it out, while range
 * checks, address queries and cudaMemset look up which allocation an address falls in. Lookups
 * share the registry's lock; adding and removing hold it exclusively. The copy entry points check
 * for an injected failure, then in the asynchronous forms for a usable stream, and meet in
 * copy_linear or copy_pitched, which validate both ends before moving bytes.
 */
#include "cudacpu/memory.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "cudacpu/contexts.h"
#include "cudacpu/copies.h"
#include "cudacpu/devices.h"
#include "cudacpu/hooks.h"
#include "cudacpu/host_memory.h"
#include "cudacpu/runtime_errors.h"
#include "cudacpu/streams.h"

namespace cudacpu {
namespace {

struct Allocation {
    std::size_t bytes;
    int device;
};

// Allocations do not overlap, so only the one with the greatest base not above an address can hold
// it. Iterators from containing may be used only while the mutex is held, since cudaFree can erase
// the entry.
struct Registry {
    mutable std::shared_mutex mutex;
    std::map<std::uintptr_t, Allocation> by_base;

    // The allocation holding address, or end().
    std::map<std::uintptr_t, Allocation>::const_iterator containing(std::uintptr_t address) const {
        // With a 256-byte block at 0x1000, address 0x10ff steps back to that base and its offset
        // 255 is inside; 0x1100 gives offset 256 and counts as outside.
        auto it = by_base.upper_bound(address);
        if (it == by_base.begin()) {
            return by_base.end();
        }
        --it;
        return address - it->first < it->second.bytes ? it : by_base.end();
    }
};

Registry& registry() {
    static auto& instance = *new Registry();
    return instance;
}

// Settles which ends are device memory, then checks each end for the full length before anything
// is written. The copy is a box of one row and one slice, so there is no second row or slice to
// step to.
cudaError_t copy_linear(void* destination, const void* source, std::size_t bytes,
                        cudaMemcpyKind kind) {
    bool destination_on_device = false;
    bool source_on_device = false;
    if (!device_ends(kind, destination, source, destination_on_device, source_on_device)) {
        return fail(cudaErrorInvalidMemcpyDirection);
    }
    if (!linear_end_ok(destination, destination_on_device, bytes) ||
        !linear_end_ok(source, source_on_device, bytes)) {
        return fail(cudaErrorInvalidValue);
    }
    copy_box({static_cast<unsigned char*>(destination), bytes, 0},
             {static_cast<unsigned char*>(const_cast<void*>(source)), bytes, 0}, bytes, 1, 1);
    return cudaSuccess;
}

cudaError_t copy_pitched(void* destination, std::size_t destination_pitch, const void* source,
                         std::size_t source_pitch, std::size_t width, std::size_t height,
                         cudaMemcpyKind kind) {
    // A row wider than its pitch would run into the next one: width 100 with pitch 64 is refused,
    // whatever the height.
    if (width > destination_pitch || width > source_pitch) {
        return fail(cudaErrorInvalidPitchValue);
    }
    bool destination_on_device = false;
    bool source_on_device = false;
    if (!device_ends(kind, destination, source, destination_on_device, source_on_device)) {
        return fail(cudaErrorInvalidMemcpyDirection);
    }
    // The checked length spans the whole pitched box, not width times height, because the gaps
    // between rows push the last row further out.
    if (!linear_end_ok(destination, destination_on_device,
                       box_span(destination_pitch, 0, width, height, 1)) ||
        !linear_end_ok(source, source_on_device, box_span(source_pitch, 0, width, height, 1))) {
        return fail(cudaErrorInvalidValue);
    }
    copy_box({static_cast<unsigned char*>(destination), destination_pitch, 0},
             {static_cast<unsigned char*>(const_cast<void*>(source)), source_pitch, 0}, width,
             height, 1);
    return cudaSuccess;
}

}  // namespace

bool within_device_allocation(const void* address, std::size_t bytes) {
    const Registry& all = registry();
    std::shared_lock lock(all.mutex);
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    const auto it = all.containing(value);
    // Compares with what is left after the address rather than adding bytes to it, which could
    // wrap. In a 256-byte block, offset 240 leaves 16, so 16 bytes pass and 17 fail.
    return it != all.by_base.end() && bytes <= it->second.bytes - (value - it->first);
}

bool is_device_pointer(const void* address) {
    const Registry& all = registry();
    std::shared_lock lock(all.mutex);
    return all.containing(reinterpret_cast<std::uintptr_t>(address)) != all.by_base.end();
}

// Counts from the address to the end of its allocation, so an interior pointer gives less than the
// full size; 0 means no allocation holds it.
std::size_t device_bytes_from(const void* address) {
    const Registry& all = registry();
    std::shared_lock lock(all.mutex);
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    const auto it = all.containing(value);
    return it == all.by_base.end() ? 0 : it->second.bytes - (value - it->first);
}

std::size_t allocation_count() {
    const Registry& all = registry();
    std::shared_lock lock(all.mutex);
    return all.by_base.size();
}

}  // namespace cudacpu

using cudacpu::testing::Call;

// Reserves the bytes on the device before asking the host for them, so a failed host allocation
// has to give the reservation back. The caller's pointer is set only once the block is registered,
// and stays null on failures after the argument check.
cudaError_t cudaMalloc(void** pointer, std::size_t bytes) {
    if (const int e = cudacpu::intercept(Call::malloc)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    if (pointer == nullptr) {
        return cudacpu::fail(cudaErrorInvalidValue);
    }
    *pointer = nullptr;
    // Zero bytes succeed with a null pointer and no registry entry, and cudaFree accepts that
    // null.
    if (bytes == 0) {
        return cudaSuccess;
    }
    const int device = cudacpu::context_device(cudacpu::runtime_context());
    if (device < 0) {
        return cudacpu::fail(cudaErrorContextIsDestroyed);
    }
    if (!cudacpu::reserve_device_memory(device, bytes)) {
        return cudacpu::fail(cudaErrorMemoryAllocation);
    }
    void* block = cudacpu::allocate_block(bytes);
    if (block == nullptr) {
        cudacpu::release_device_memory(device, bytes);
        return cudacpu::fail(cudaErrorMemoryAllocation);
    }
    {
        cudacpu::Registry& all = cudacpu::registry();
        std::unique_lock lock(all.mutex);
        all.by_base.emplace(reinterpret_cast<std::uintptr_t>(block),
                            cudacpu::Allocation{bytes, device});
    }
    *pointer = block;
    return cudaSuccess;
}

// Takes only the exact base address cudaMalloc returned; an interior pointer gives
// cudaErrorInvalidDevicePointer.
cudaError_t cudaFree(void* pointer) {
    if (const int e = cudacpu::intercept(Call::free)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    if (pointer == nullptr) {
        return cudaSuccess;
    }
    cudacpu::Allocation freed{};
    {
        cudacpu::Registry& all = cudacpu::registry();
        std::unique_lock lock(all.mutex);
        const auto it = all.by_base.find(reinterpret_cast<std::uintptr_t>(pointer));
        if (it == all.by_base.end()) {
            return cudacpu::fail(cudaErrorInvalidDevicePointer);
        }
        // Copied out because erasing destroys the entry, and release_block needs the size to tell
        // mapped blocks from heap ones.
        freed = it->second;
        all.by_base.erase(it);
    }
    // The entry is gone before the block is released: another thread's cudaMalloc may get the same
    // address at once, and its emplace would do nothing if the old entry were still there.
    cudacpu::release_block(pointer, freed.bytes);
    cudacpu::release_device_memory(freed.device, freed.bytes);
    return cudaSuccess;
}

cudaError_t cudaMemGetInfo(std::size_t* free_bytes, std::size_t* total_bytes) {
    if (const int e = cudacpu::intercept(Call::mem_get_info)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    if (free_bytes == nullptr || total_bytes == nullptr) {
        return cudacpu::fail(cudaErrorInvalidValue);
    }
    const int device = cudacpu::context_device(cudacpu::runtime_context());
    cudaDeviceProp properties;
    if (!cudacpu::device_properties(device, properties)) {
        return cudacpu::fail(cudaErrorContextIsDestroyed);
    }
    // Bytes in use above the total would wrap the unsigned subtraction, so free memory is then
    // reported as 0.
    const std::size_t in_use = cudacpu::device_memory_in_use(device);
    *total_bytes = properties.totalGlobalMem;
    *free_bytes = in_use < properties.totalGlobalMem ? properties.totalGlobalMem - in_use : 0;
    return cudaSuccess;
}

cudaError_t cudaMemcpy(void* destination, const void* source, std::size_t bytes,
                       cudaMemcpyKind kind) {
    if (const int e = cudacpu::intercept(Call::memcpy)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    return cudacpu::copy_linear(destination, source, bytes, kind);
}

cudaError_t cudaMemcpyAsync(void* destination, const void* source, std::size_t bytes,
                            cudaMemcpyKind kind, cudaStream_t stream) {
    if (const int e = cudacpu::intercept(Call::memcpy)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    // The stream is only checked; the copy then takes the same path as cudaMemcpy, within this
    // call.
    if (!cudacpu::usable_stream(stream)) {
        return cudacpu::fail(cudaErrorInvalidResourceHandle);
    }
    return cudacpu::copy_linear(destination, source, bytes, kind);
}

cudaError_t cudaMemcpy2D(void* destination, std::size_t destination_pitch, const void* source,
                         std::size_t source_pitch, std::size_t width, std::size_t height,
                         cudaMemcpyKind kind) {
    if (const int e = cudacpu::intercept(Call::memcpy)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    return cudacpu::copy_pitched(destination, destination_pitch, source, source_pitch, width,
                                 height, kind);
}

cudaError_t cudaMemcpy2DAsync(void* destination, std::size_t destination_pitch, const void* source,
                              std::size_t source_pitch, std::size_t width, std::size_t height,
                              cudaMemcpyKind kind, cudaStream_t stream) {
    if (const int e = cudacpu::intercept(Call::memcpy)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    if (!cudacpu::usable_stream(stream)) {
        return cudacpu::fail(cudaErrorInvalidResourceHandle);
    }
    return cudacpu::copy_pitched(destination, destination_pitch, source, source_pitch, width,
                                 height, kind);
}

cudaError_t cudaMemset(void* destination, int value, std::size_t bytes) {
    // Zero bytes succeed with any pointer, even null; otherwise the whole range must lie in one
    // allocation.
    if (bytes != 0 && !cudacpu::within_device_allocation(destination, bytes)) {
        return cudacpu::fail(cudaErrorInvalidValue);
    }
    if (bytes != 0) {
        std::memset(destination, value, bytes);
    }
    return cudaSuccess;
}

cudaError_t cudaMemsetAsync(void* destination, int value, std::size_t bytes, cudaStream_t stream) {
    if (!cudacpu::usable_stream(stream)) {
        return cudacpu::fail(cudaErrorInvalidResourceHandle);
    }
    return cudaMemset(destination, value, bytes);
}

// Accepts any address inside an allocation, not just its base, and either output may be null.
// Errors are returned directly as a CUresult instead of passing through fail.
CUresult cuMemGetAddressRange(CUdeviceptr* base, std::size_t* bytes, CUdeviceptr pointer) {
    if (const int e = cudacpu::intercept(Call::mem_get_address_range)) {
        return static_cast<CUresult>(e);
    }
    const cudacpu::Registry& all = cudacpu::registry();
    std::shared_lock lock(all.mutex);
    const auto it = all.containing(static_cast<std::uintptr_t>(pointer));
    if (it == all.by_base.end()) {
        return CUDA_ERROR_NOT_FOUND;
    }
    if (base != nullptr) {
        *base = static_cast<CUdeviceptr>(it->first);
    }
    if (bytes != nullptr) {
        *bytes = it->second.bytes;
    }
    return CUDA_SUCCESS;
}
