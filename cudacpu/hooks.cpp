/*
 * Counts hooked calls, injects failures into them, records kernel launches and holds the test
 * switches, in one process-wide state. A hooked call goes through intercept first and stops with
 * the returned code when it is not 0; fail_next arms such codes. Counters and switches are atomics
 * read without a lock, while pending failures and launch records are guarded by one mutex. reset
 * puts this state back to its starting values.
 */
#include "cudacpu/hooks.h"

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "cudacpu/arrays.h"
#include "cudacpu/contexts.h"
#include "cudacpu/devices.h"
#include "cudacpu/memory.h"
#include "cudacpu/modules.h"
#include "cudacpu/objects.h"
#include "cudacpu/streams.h"
#include "cudacpu/thread_pool.h"

namespace cudacpu {
namespace {

using testing::Call;

// Relies on launch_kernel being the last enumerator of Call; a kind added after it would index
// past the arrays.
constexpr std::size_t call_kinds = static_cast<std::size_t>(Call::launch_kernel) + 1;

// What a call returns when it is made to fail without a given code.
int usual_failure(Call call) {
    // Runtime and driver calls use different error enums, so the code travels as an int and the
    // hooked call casts it back to its own.
    switch (call) {
        case Call::get_device_count:
            return cudaErrorNoDevice;
        case Call::get_device_properties:
            return cudaErrorInvalidDevice;
        case Call::malloc:
        case Call::malloc_array:
        case Call::create_texture_object:
        case Call::create_surface_object:
        case Call::stream_create:
        case Call::event_create:
            return cudaErrorMemoryAllocation;
        case Call::ctx_create:
            return CUDA_ERROR_OUT_OF_MEMORY;
        case Call::ctx_destroy:
        case Call::ctx_push_current:
        case Call::ctx_pop_current:
        case Call::ctx_get_device:
        case Call::stream_get_ctx:
            return CUDA_ERROR_INVALID_CONTEXT;
        case Call::module_load:
            return CUDA_ERROR_FILE_NOT_FOUND;
        case Call::module_get_function:
            return CUDA_ERROR_NOT_FOUND;
        case Call::launch_kernel:
            return CUDA_ERROR_LAUNCH_FAILED;
        case Call::free:
        case Call::memcpy:
        case Call::mem_get_info:
        case Call::mem_get_address_range:
        case Call::free_array:
        case Call::destroy_texture_object:
        case Call::destroy_surface_object:
        case Call::stream_destroy:
        case Call::event_record:
        case Call::event_synchronize:
            break;
    }
    return cudaErrorInvalidValue;
}

struct Pending {
    unsigned count = 0;
    int error = 0;
};

struct Hooks {
    std::array<std::atomic<std::uint64_t>, call_kinds> calls{};
    // Set by fail_next and cleared only by reset, so it can stay true after the counts have run
    // out.
    std::atomic<bool> any_pending{false};
    std::mutex mutex;
    std::array<Pending, call_kinds> pending{};
    std::atomic<bool> recording{false};
    std::vector<testing::Launch> launches;
    std::atomic<bool> block_paths{true};
    std::atomic<bool> nan_fill{false};
};

Hooks& hooks() {
    static auto& instance = *new Hooks();
    return instance;
}

}  // namespace

int intercept(Call call) {
    Hooks& h = hooks();
    const auto index = static_cast<std::size_t>(call);
    h.calls[index].fetch_add(1, std::memory_order_relaxed);
    // With no failure armed the call ends here and does not take the mutex.
    if (!h.any_pending.load(std::memory_order_acquire)) {
        return 0;
    }
    std::lock_guard lock(h.mutex);
    Pending& p = h.pending[index];
    if (p.count == 0) {
        return 0;
    }
    // After fail_next(Call::malloc, 2, 0) the next two allocations get cudaErrorMemoryAllocation
    // here and the third goes ahead.
    --p.count;
    return p.error;
}

bool recording_launches() {
    return hooks().recording.load(std::memory_order_relaxed);
}

void record_launch(const KernelEntry& entry, void* const* params, dim3 grid, dim3 block,
                   CUstream stream) {
    testing::Launch launch{entry.name, grid, block, stream, {}, {}};
    launch.arguments.reserve(entry.param_count);
    launch.device_bytes.reserve(entry.param_count);
    for (std::uint32_t i = 0; i < entry.param_count; ++i) {
        const auto* bytes = static_cast<const unsigned char*>(params[i]);
        launch.arguments.emplace_back(bytes, bytes + entry.param_sizes[i]);
        // Looked up now: a temporary buffer is gone by the time the record is read.
        const void* pointer = nullptr;
        // Any parameter of pointer size is tried as an address, so a 64-bit integer is looked up
        // too and gives 0 unless it falls inside an allocation.
        if (entry.param_sizes[i] == sizeof pointer) {
            std::memcpy(&pointer, bytes, sizeof pointer);
        }
        launch.device_bytes.push_back(pointer != nullptr ? device_bytes_from(pointer) : 0);
    }
    // The mutex is taken only now, so the allocation lookups above run without it.
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    h.launches.push_back(std::move(launch));
}

namespace testing {

void fail_next(Call call, unsigned count, int error) {
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    // Replaces what was armed for this call instead of adding to it; a count of 0 cancels it.
    h.pending[static_cast<std::size_t>(call)] = {count, error != 0 ? error : usual_failure(call)};
    h.any_pending.store(true, std::memory_order_release);
}

std::uint64_t call_count(Call call) {
    return hooks().calls[static_cast<std::size_t>(call)].load(std::memory_order_relaxed);
}

// Each count is read by its own call, so together they form one consistent picture only while no
// other thread creates or destroys objects.
LiveObjects live_objects() {
    LiveObjects live;
    live.allocations = allocation_count();
    live.arrays = array_count();
    live.textures = texture_objects().size();
    live.surfaces = surface_objects().size();
    live.streams = stream_count();
    live.events = event_count();
    live.contexts = created_context_count();
    live.modules = module_count();
    return live;
}

void record_launches(bool on) {
    hooks().recording.store(on, std::memory_order_relaxed);
}

std::vector<Launch> launches() {
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    // Returns a copy made under the mutex, so later launches or clear_launches do not affect it.
    return h.launches;
}

void clear_launches() {
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    h.launches.clear();
}

void set_block_paths(bool on) {
    hooks().block_paths.store(on, std::memory_order_relaxed);
}

bool block_paths() {
    return hooks().block_paths.load(std::memory_order_relaxed);
}

void set_nan_fill(bool on) {
    hooks().nan_fill.store(on, std::memory_order_relaxed);
}

bool nan_fill() {
    return hooks().nan_fill.load(std::memory_order_relaxed);
}

unsigned worker_count() {
    return ThreadPool::instance().threads();
}

void reset() {
    reset_devices();
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    h.pending.fill({});
    h.any_pending.store(false, std::memory_order_release);
    for (auto& count : h.calls) {
        count.store(0, std::memory_order_relaxed);
    }
    h.recording.store(false, std::memory_order_relaxed);
    h.launches.clear();
    h.block_paths.store(true, std::memory_order_relaxed);
    h.nan_fill.store(false, std::memory_order_relaxed);
}

}  // namespace testing
}  // namespace cudacpu

// Forwards the switch to kernel modules, which reach it by its unmangled C name.
bool cudacpu_block_paths() {
    return cudacpu::testing::block_paths();
}
