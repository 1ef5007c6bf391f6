/*
 * Keeps a list of simulated devices, each with a property record and a count of bytes in use, and
 * answers the runtime and driver device queries from it. One mutex guards the list, and functions
 * that reach an entry hold it for the whole access. Memory is only accounted for here:
 * reserve_device_memory adds to the count while it fits totalGlobalMem, and release_device_memory
 * takes it off again. The testing functions change the same list, so their effect shows in later
 * queries and reservations.
 */
#include "cudacpu/devices.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "cudacpu/hooks.h"
#include "cudacpu/runtime_errors.h"
#include "cudacpu/workers.h"

namespace cudacpu {
namespace {

struct Device {
    cudaDeviceProp properties;
    // Bytes reserved so far; the limit they are held against is properties.totalGlobalMem.
    std::size_t in_use = 0;
};

struct Devices {
    std::mutex mutex;
    std::vector<Device> list;
};

// The object is allocated and never deleted, so calls made from static destructors at exit still
// find a live mutex and list. The list is filled once with a single default device; after that it
// may be emptied through set_device_count(0) without being refilled.
Devices& devices() {
    static auto& instance = *new Devices();
    static std::once_flag filled;
    std::call_once(filled,
                   [] { instance.list.assign(1, Device{testing::default_device_properties()}); });
    return instance;
}

}  // namespace

int device_count() {
    Devices& all = devices();
    std::lock_guard lock(all.mutex);
    return static_cast<int>(all.list.size());
}

// Takes the mutex through device_count. The mutex is not recursive, so functions that already hold
// it repeat the range test instead of calling this. The answer holds only for the moment of the
// call, as the list can be resized afterwards.
bool valid_device(int device) {
    return device >= 0 && device < device_count();
}

// Copies the record out under the lock, so the caller never holds a reference into a vector that
// may be reallocated. On failure the output is untouched.
bool device_properties(int device, cudaDeviceProp& properties) {
    Devices& all = devices();
    std::lock_guard lock(all.mutex);
    if (device < 0 || device >= static_cast<int>(all.list.size())) {
        return false;
    }
    properties = all.list[static_cast<std::size_t>(device)].properties;
    return true;
}

bool reserve_device_memory(int device, std::size_t bytes) {
    Devices& all = devices();
    std::lock_guard lock(all.mutex);
    if (device < 0 || device >= static_cast<int>(all.list.size())) {
        return false;
    }
    Device& item = all.list[static_cast<std::size_t>(device)];
    const std::size_t budget = item.properties.totalGlobalMem;
    // The budget can be lowered below what is in use, and the first test keeps the subtraction
    // from wrapping then. Comparing with the remainder also avoids overflow in in_use + bytes.
    // With a budget of 1000 and 700 in use, 300 fits and 301 is refused.
    if (item.in_use > budget || bytes > budget - item.in_use) {
        return false;
    }
    // Check and increment share one lock, so two threads cannot both take the same remaining
    // bytes.
    item.in_use += bytes;
    return true;
}

void release_device_memory(int device, std::size_t bytes) {
    Devices& all = devices();
    std::lock_guard lock(all.mutex);
    if (device >= 0 && device < static_cast<int>(all.list.size())) {
        Device& item = all.list[static_cast<std::size_t>(device)];
        // Clamped so the unsigned count stops at zero, for instance when the count was dropped by
        // a resize before its memory was released.
        item.in_use -= std::min(item.in_use, bytes);
    }
}

std::size_t device_memory_in_use(int device) {
    Devices& all = devices();
    std::lock_guard lock(all.mutex);
    if (device < 0 || device >= static_cast<int>(all.list.size())) {
        return 0;
    }
    return all.list[static_cast<std::size_t>(device)].in_use;
}

// Goes back to one default device, reading the environment variable again.
void reset_devices() {
    Devices& all = devices();
    std::lock_guard lock(all.mutex);
    // Memory still allocated stays counted against device 0.
    const std::size_t in_use = all.list.empty() ? 0 : all.list[0].in_use;
    all.list.assign(1, Device{testing::default_device_properties()});
    all.list[0].in_use = in_use;
}

namespace {

// CUDACPU_DEVICE_MEMORY_MB stands for a device with that much memory; 8 GiB otherwise.
std::size_t configured_device_memory() {
    constexpr std::size_t default_bytes = std::size_t{8} << 30;
    const char* text = std::getenv("CUDACPU_DEVICE_MEMORY_MB");
    if (text == nullptr) {
        return default_bytes;
    }
    char* end = nullptr;
    const unsigned long long megabytes = std::strtoull(text, &end, 10);
    // Rejects text without digits, trailing characters, zero, and values whose shift to bytes
    // would overflow. "512" gives 536870912 bytes, while "512MB" falls back to the default.
    const bool valid = end != text && *end == '\0' && megabytes > 0 &&
                       megabytes <= (std::numeric_limits<std::size_t>::max() >> 20);
    return valid ? static_cast<std::size_t>(megabytes) << 20 : default_bytes;
}

}  // namespace

namespace testing {

cudaDeviceProp default_device_properties() {
    cudaDeviceProp p;
    // Fields not assigned below then read as zero instead of being indeterminate.
    std::memset(&p, 0, sizeof p);
    std::strcpy(p.name, "cudacpu CPU device");
    p.totalGlobalMem = configured_device_memory();
    p.sharedMemPerBlock = 48 * 1024;
    p.regsPerBlock = 65536;
    p.warpSize = 32;
    p.memPitch = INT_MAX;
    p.maxThreadsPerBlock = 1024;
    p.maxThreadsDim[0] = 1024;
    p.maxThreadsDim[1] = 1024;
    p.maxThreadsDim[2] = 64;
    p.maxGridSize[0] = INT_MAX;
    p.maxGridSize[1] = 65535;
    p.maxGridSize[2] = 65535;
    p.totalConstMem = 65536;
    p.major = 7;
    p.minor = 5;
    p.textureAlignment = 512;
    p.texturePitchAlignment = 32;
    // Follows the number of workers, so this value can differ from one machine to another.
    p.multiProcessorCount = static_cast<int>(worker_count());
    p.maxTexture1D = 131072;
    p.maxTexture2D[0] = 131072;
    p.maxTexture2D[1] = 65536;
    p.maxTexture3D[0] = 16384;
    p.maxTexture3D[1] = 16384;
    p.maxTexture3D[2] = 16384;
    p.maxSurface1D = 131072;
    p.maxSurface2D[0] = 131072;
    p.maxSurface2D[1] = 65536;
    p.maxSurface3D[0] = 16384;
    p.maxSurface3D[1] = 16384;
    p.maxSurface3D[2] = 16384;
    p.surfaceAlignment = 512;
    p.concurrentKernels = 1;
    p.unifiedAddressing = 1;
    p.l2CacheSize = 4 << 20;
    p.maxThreadsPerMultiProcessor = 1024;
    p.sharedMemPerMultiprocessor = 64 * 1024;
    p.regsPerMultiprocessor = 65536;
    p.maxBlocksPerMultiProcessor = 16;
    return p;
}

// Devices that remain keep their properties and their count of bytes in use; added ones start from
// the defaults. A negative count is treated as zero.
void set_device_count(int count) {
    Devices& all = devices();
    std::lock_guard lock(all.mutex);
    all.list.resize(static_cast<std::size_t>(std::max(0, count)),
                    Device{default_device_properties()});
}

void set_device_properties(int device, const cudaDeviceProp& properties) {
    Devices& all = devices();
    std::lock_guard lock(all.mutex);
    if (device >= 0 && device < static_cast<int>(all.list.size())) {
        all.list[static_cast<std::size_t>(device)].properties = properties;
    }
}

// Affects the devices now in the list; ones added later get the default size. A budget below
// current use makes each reservation fail until enough is released.
void set_memory_budget(std::size_t bytes) {
    Devices& all = devices();
    std::lock_guard lock(all.mutex);
    for (Device& item : all.list) {
        item.properties.totalGlobalMem = bytes;
    }
}

std::size_t memory_in_use(int device) {
    return device_memory_in_use(device);
}

}  // namespace testing
}  // namespace cudacpu

// ---- runtime API: devices ----

using cudacpu::testing::Call;

cudaError_t cudaGetDeviceCount(int* count) {
    // A nonzero value from the hook becomes the call's result before the arguments are looked at,
    // so the output stays unwritten.
    if (const int e = cudacpu::intercept(Call::get_device_count)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    if (count == nullptr) {
        return cudacpu::fail(cudaErrorInvalidValue);
    }
    *count = cudacpu::device_count();
    // With no devices the count is still written as 0, but the call fails. cuDeviceGetCount below
    // reports the same state as success.
    return *count == 0 ? cudacpu::fail(cudaErrorNoDevice) : cudaSuccess;
}

cudaError_t cudaGetDeviceProperties(cudaDeviceProp* properties, int device) {
    if (const int e = cudacpu::intercept(Call::get_device_properties)) {
        return cudacpu::fail(static_cast<cudaError_t>(e));
    }
    if (properties == nullptr) {
        return cudacpu::fail(cudaErrorInvalidValue);
    }
    if (!cudacpu::device_properties(device, *properties)) {
        return cudacpu::fail(cudaErrorInvalidDevice);
    }
    return cudaSuccess;
}

cudaError_t cudaDriverGetVersion(int* version) {
    if (version == nullptr) {
        return cudacpu::fail(cudaErrorInvalidValue);
    }
    *version = CUDART_VERSION;
    return cudaSuccess;
}

cudaError_t cudaRuntimeGetVersion(int* version) {
    if (version == nullptr) {
        return cudacpu::fail(cudaErrorInvalidValue);
    }
    *version = CUDART_VERSION;
    return cudaSuccess;
}

// ---- driver API: devices ----

CUresult cuInit(unsigned int flags) {
    // Nothing is recorded, and the driver calls below do not check that this ran.
    return flags == 0 ? CUDA_SUCCESS : CUDA_ERROR_INVALID_VALUE;
}

CUresult cuDriverGetVersion(int* version) {
    if (version == nullptr) {
        return CUDA_ERROR_INVALID_VALUE;
    }
    *version = CUDA_VERSION;
    return CUDA_SUCCESS;
}

CUresult cuDeviceGetCount(int* count) {
    if (count == nullptr) {
        return CUDA_ERROR_INVALID_VALUE;
    }
    *count = cudacpu::device_count();
    return CUDA_SUCCESS;
}

// The handle is the ordinal itself, so it needs no lookup and no release.
CUresult cuDeviceGet(CUdevice* device, int ordinal) {
    if (device == nullptr) {
        return CUDA_ERROR_INVALID_VALUE;
    }
    if (!cudacpu::valid_device(ordinal)) {
        return CUDA_ERROR_INVALID_DEVICE;
    }
    *device = ordinal;
    return CUDA_SUCCESS;
}
