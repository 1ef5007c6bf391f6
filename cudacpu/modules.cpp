// Kernel modules: shared objects built from the kernel sources, opened with dlopen; kernels are
// found through the entries their registration exports, and launched over the thread pool.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "cudacpu/contexts.h"
#include "cudacpu/devices.h"
#include "cudacpu/handles.h"
#include "cudacpu/hooks.h"
#include "cudacpu/kernel_abi.h"
#include "cudacpu/module_image.h"
#include "cudacpu/modules.h"
#include "cudacpu/streams.h"
#include "cudacpu/thread_pool.h"

namespace cudacpu {
namespace {

struct Module {
    explicit Module(void* library) : library(library) {}
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module() { dlclose(library); }

    void* const library;
    std::mutex mutex;
    std::map<std::string, CUfunction> functions;
};

struct Function {
    std::shared_ptr<Module> module;  // keeps the code loaded while the handle lives
    const KernelEntry* entry;
};

HandleTable<Module>& modules() {
    static auto& table = *new HandleTable<Module>(7);
    return table;
}

HandleTable<Function>& functions() {
    static auto& table = *new HandleTable<Function>(8);
    return table;
}

const KernelEntry* find_entry(void* library, const char* name) {
    const std::string symbol = std::string(kernel_symbol_prefix) + name;
    const auto* entry = static_cast<const KernelEntry*>(dlsym(library, symbol.c_str()));
    if (entry == nullptr || entry->magic != kernel_entry_magic ||
        entry->abi_version != kernel_abi_version || std::strcmp(entry->name, name) != 0) {
        return nullptr;
    }
    return entry;
}

bool launch_fits(unsigned gx, unsigned gy, unsigned gz, unsigned bx, unsigned by, unsigned bz,
                 unsigned shared_bytes, const cudaDeviceProp& p) {
    const auto within = [](unsigned value, int limit) {
        return value >= 1 && value <= static_cast<unsigned>(limit);
    };
    const unsigned long long threads = static_cast<unsigned long long>(bx) * by * bz;
    return within(gx, p.maxGridSize[0]) && within(gy, p.maxGridSize[1]) &&
           within(gz, p.maxGridSize[2]) && within(bx, p.maxThreadsDim[0]) &&
           within(by, p.maxThreadsDim[1]) && within(bz, p.maxThreadsDim[2]) &&
           threads <= static_cast<unsigned long long>(p.maxThreadsPerBlock) &&
           shared_bytes <= p.sharedMemPerBlock;
}

struct LaunchJob {
    const KernelEntry* entry;
    void* const* params;
    LaunchGeometry geometry;
};

void run_blocks(const void* context, std::uint64_t first, std::uint64_t end) {
    const auto* job = static_cast<const LaunchJob*>(context);
    job->entry->run(job->params, job->geometry, first, end);
}

// All `length` bytes at `offset`.
bool read_at(int fd, std::uint64_t offset, void* out, std::size_t length) {
    auto* at = static_cast<unsigned char*>(out);
    while (length > 0) {
        const ssize_t got = pread(fd, at, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        at += got;
        offset += static_cast<std::uint64_t>(got);
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

enum class ModuleFile {
    usable,
    unreadable,  // missing, no regular file, or not open to this process
    invalid,     // no whole shared object of this machine
};

ModuleFile check_module_file(const char* path) {
    // Non-blocking, so that a pipe put in the module's place does not hang the open.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return ModuleFile::unreadable;
    }
    struct stat status {};
    ModuleFile verdict = ModuleFile::unreadable;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        const auto read = [fd](std::uint64_t offset, void* out, std::size_t length) {
            return read_at(fd, offset, out, length);
        };
        verdict = is_whole_shared_object(static_cast<std::uint64_t>(status.st_size), read)
                      ? ModuleFile::usable
                      : ModuleFile::invalid;
    }
    close(fd);
    return verdict;
}

// The build beside a module for x86-64-v3 processors, when this is one and that build is a whole
// module; else the module itself.
void* open_module(const char* path) {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("x86-64-v3")) {
        const std::string variant = std::string(path) + ".x86-64-v3";
        if (check_module_file(variant.c_str()) == ModuleFile::usable) {
            if (void* library = dlopen(variant.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                return library;
            }
        }
    }
#endif
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

std::size_t module_count() {
    return modules().size();
}

}  // namespace cudacpu

using cudacpu::testing::Call;

CUresult cuModuleLoad(CUmodule* module, const char* path) {
    if (const int e = cudacpu::intercept(Call::module_load)) {
        return static_cast<CUresult>(e);
    }
    if (module == nullptr || path == nullptr) {
        return CUDA_ERROR_INVALID_VALUE;
    }
    switch (cudacpu::check_module_file(path)) {
        case cudacpu::ModuleFile::unreadable:
            return CUDA_ERROR_FILE_NOT_FOUND;
        case cudacpu::ModuleFile::invalid:
            return CUDA_ERROR_INVALID_IMAGE;
        case cudacpu::ModuleFile::usable:
            break;
    }
    void* library = cudacpu::open_module(path);
    if (library == nullptr) {
        return CUDA_ERROR_INVALID_IMAGE;
    }
    *module = cudacpu::modules().add<CUmodule>(std::make_shared<cudacpu::Module>(library));
    return CUDA_SUCCESS;
}

// Modules are files here; an in-memory image can only be the empty one, which is invalid.
CUresult cuModuleLoadData(CUmodule* module, const void* image) {
    if (const int e = cudacpu::intercept(Call::module_load)) {
        return static_cast<CUresult>(e);
    }
    if (module == nullptr || image == nullptr) {
        return CUDA_ERROR_INVALID_VALUE;
    }
    return *static_cast<const char*>(image) == '\0' ? CUDA_ERROR_INVALID_IMAGE
                                                    : CUDA_ERROR_NOT_SUPPORTED;
}

CUresult cuModuleUnload(CUmodule module) {
    if (cudacpu::modules().remove(module) == nullptr) {
        return CUDA_ERROR_INVALID_HANDLE;
    }
    return CUDA_SUCCESS;
}

CUresult cuModuleGetFunction(CUfunction* function, CUmodule module, const char* name) {
    if (const int e = cudacpu::intercept(Call::module_get_function)) {
        return static_cast<CUresult>(e);
    }
    if (function == nullptr || name == nullptr) {
        return CUDA_ERROR_INVALID_VALUE;
    }
    const std::shared_ptr<cudacpu::Module> found = cudacpu::modules().find(module);
    if (found == nullptr) {
        return CUDA_ERROR_INVALID_HANDLE;
    }
    std::lock_guard lock(found->mutex);
    const auto known = found->functions.find(name);
    if (known != found->functions.end()) {
        *function = known->second;
        return CUDA_SUCCESS;
    }
    const cudacpu::KernelEntry* entry = cudacpu::find_entry(found->library, name);
    if (entry == nullptr) {
        return CUDA_ERROR_NOT_FOUND;
    }
    *function = cudacpu::functions().add<CUfunction>(
        std::make_shared<cudacpu::Function>(cudacpu::Function{found, entry}));
    found->functions.emplace(name, *function);
    return CUDA_SUCCESS;
}

CUresult cuLaunchKernel(CUfunction function, unsigned int grid_x, unsigned int grid_y,
                        unsigned int grid_z, unsigned int block_x, unsigned int block_y,
                        unsigned int block_z, unsigned int shared_bytes, CUstream stream,
                        void** params, void** extra) {
    if (const int e = cudacpu::intercept(Call::launch_kernel)) {
        return static_cast<CUresult>(e);
    }
    const std::shared_ptr<cudacpu::Function> found = cudacpu::functions().find(function);
    if (found == nullptr) {
        return CUDA_ERROR_INVALID_HANDLE;
    }
    if (extra != nullptr) {
        return CUDA_ERROR_NOT_SUPPORTED;
    }
    const cudacpu::KernelEntry& entry = *found->entry;
    if (entry.param_count > 0 && params == nullptr) {
        return CUDA_ERROR_INVALID_VALUE;
    }
    for (std::uint32_t i = 0; i < entry.param_count; ++i) {
        if (params[i] == nullptr) {
            return CUDA_ERROR_INVALID_VALUE;
        }
    }
    if (!cudacpu::usable_stream(stream)) {
        return CUDA_ERROR_INVALID_HANDLE;
    }
    cudaDeviceProp properties;
    if (!cudacpu::device_properties(cudacpu::context_device(cudacpu::runtime_context()),
                                    properties)) {
        return CUDA_ERROR_INVALID_CONTEXT;
    }
    if (!cudacpu::launch_fits(grid_x, grid_y, grid_z, block_x, block_y, block_z, shared_bytes,
                              properties)) {
        return CUDA_ERROR_INVALID_VALUE;
    }
    if (cudacpu::recording_launches()) {
        cudacpu::record_launch(entry, params, dim3(grid_x, grid_y, grid_z),
                               dim3(block_x, block_y, block_z), stream);
    }
    const cudacpu::LaunchJob job{
        &entry, params, {uint3{grid_x, grid_y, grid_z}, uint3{block_x, block_y, block_z}}};
    const std::uint64_t blocks = static_cast<std::uint64_t>(grid_x) * grid_y * grid_z;
    const bool fault = cudacpu::ThreadPool::instance().run(blocks, cudacpu::run_blocks, &job);
    return fault ? CUDA_ERROR_ILLEGAL_ADDRESS : CUDA_SUCCESS;
}
