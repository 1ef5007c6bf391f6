// Test hooks of cudacpu: device settings, a memory budget, injected failures, call counts, live
// object counts, a record of launches, the switch of the cpu-only block paths, the NaN fill of
// fresh device memory and the worker count. Exported by the shared library for every test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "cudacpu/api.h"

namespace cudacpu::testing {

// The calls that can be counted and made to fail.
enum class Call {
    get_device_count,
    get_device_properties,
    malloc,
    free,
    memcpy,
    mem_get_info,
    mem_get_address_range,
    malloc_array,
    free_array,
    create_texture_object,
    destroy_texture_object,
    create_surface_object,
    destroy_surface_object,
    stream_create,
    stream_destroy,
    event_create,
    event_record,
    event_synchronize,
    ctx_create,
    ctx_destroy,
    ctx_push_current,
    ctx_pop_current,
    ctx_get_device,
    stream_get_ctx,
    module_load,
    module_get_function,
    launch_kernel,
};

// Makes the next `count` calls of that kind fail with `error` (a cudaError_t or CUresult value
// as the call returns; 0 picks the call's usual failure) without doing anything else.
CUDACPU_EXPORT void fail_next(Call call, unsigned count = 1, int error = 0);
// Calls of that kind made since start or the last reset, failed ones included.
CUDACPU_EXPORT std::uint64_t call_count(Call call);

struct LiveObjects {
    std::size_t allocations = 0;
    std::size_t arrays = 0;
    std::size_t textures = 0;
    std::size_t surfaces = 0;
    std::size_t streams = 0;
    std::size_t events = 0;
    std::size_t contexts = 0;  // created with cuCtxCreate; primary contexts are not counted
    std::size_t modules = 0;
};
CUDACPU_EXPORT LiveObjects live_objects();

struct Launch {
    std::string kernel;
    dim3 grid;
    dim3 block;
    CUstream stream = nullptr;
    // The bytes of each argument, in the kernel's parameter order.
    std::vector<std::vector<unsigned char>> arguments;
    // For each argument, the bytes from its value to the end of the device allocation it pointed
    // into at the launch; 0 for an argument that is no pointer into a live allocation.
    std::vector<std::size_t> device_bytes;

    // Argument `index` as the T the kernel declares there. Throws std::out_of_range for an index
    // past the last argument and std::invalid_argument when T is not that argument's size.
    template <typename T>
    T argument(std::size_t index) const {
        static_assert(std::is_trivially_copyable_v<T>, "kernel arguments are copied byte for byte");
        if (index >= arguments.size()) {
            throw std::out_of_range(kernel + " has " + std::to_string(arguments.size()) +
                                    " arguments; argument " + std::to_string(index) +
                                    " was asked for");
        }
        const std::vector<unsigned char>& bytes = arguments[index];
        if (bytes.size() != sizeof(T)) {
            throw std::invalid_argument(kernel + ": argument " + std::to_string(index) + " has " +
                                        std::to_string(bytes.size()) + " bytes, read as " +
                                        std::to_string(sizeof(T)));
        }
        T value;
        std::memcpy(&value, bytes.data(), sizeof(T));
        return value;
    }
};
// Launches are recorded, in order, only while recording is on (off at start and after reset).
CUDACPU_EXPORT void record_launches(bool on);
CUDACPU_EXPORT std::vector<Launch> launches();
CUDACPU_EXPORT void clear_launches();

// Devices: count (default 1) and properties (default_device_properties for each). A device's
// totalGlobalMem is its memory budget.
CUDACPU_EXPORT cudaDeviceProp default_device_properties();
CUDACPU_EXPORT void set_device_count(int count);
CUDACPU_EXPORT void set_device_properties(int device, const cudaDeviceProp& properties);
// Sets totalGlobalMem of every device.
CUDACPU_EXPORT void set_memory_budget(std::size_t bytes);
// Bytes of device memory and arrays allocated on a device and not yet freed.
CUDACPU_EXPORT std::size_t memory_in_use(int device = 0);

// The cpu-only block paths of kernel code: a block's pixels run in one call of its first thread,
// textures are read and written directly, tiles are shared across a block. On at start and after
// reset; off, every kernel runs the per-pixel code a GPU runs, each thread in a call of its own,
// its textures through the texture and surface calls. Launches read it when they start.
CUDACPU_EXPORT void set_block_paths(bool on);
CUDACPU_EXPORT bool block_paths();

// Device memory (cudaMalloc, arrays) filled with a NaN pattern when it is allocated, fresh or
// reused: every byte 0xff, NaN as floats and as halves, so that a kernel reading memory nobody
// wrote shows. Off at start and after reset: as on a GPU, nothing fills it.
CUDACPU_EXPORT void set_nan_fill(bool on);
CUDACPU_EXPORT bool nan_fill();

// The threads that run the blocks of a launch, the launching one included (= multiProcessorCount).
CUDACPU_EXPORT unsigned worker_count();

// Back to the defaults: devices, budgets, no pending failures, zero call counts, recording off,
// an empty launch record, the block paths on and no NaN fill. Live objects stay.
CUDACPU_EXPORT void reset();

}  // namespace cudacpu::testing
