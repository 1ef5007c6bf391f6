// Test hooks of cudacpu: device settings, a memory budget, injected failures, call counts, live
// object counts and a record of launches. Exported by the shared library for every test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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

// Back to the defaults: devices, budgets, no pending failures, zero call counts, recording off
// and an empty launch record. Live objects stay.
CUDACPU_EXPORT void reset();

}  // namespace cudacpu::testing
