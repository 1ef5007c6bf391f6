// The cuda build links the toolkit's static runtime, but the driver library exists only on a
// machine with the NVIDIA driver. The driver calls host code makes are defined here and
// forwarded to libcuda.so.1, opened on first use; without it they fail as an uninitialised
// driver would.
#include <dlfcn.h>

#include <cuda.h>

namespace {

// The static is initialised once, even when several threads make the first call together. A failed
// open is remembered too, so the library is not searched for again in this process. The handle is
// never closed, which keeps the function pointers cached by the forwarders valid.
void* driver_library() {
    // RTLD_LOCAL keeps the library's symbols out of the global scope, where they would share names
    // with the forwarders defined here. RTLD_NOW makes an unresolvable symbol fail the open
    // itself, not a later call.
    static void* const library = dlopen("libcuda.so.1", RTLD_NOW | RTLD_LOCAL);
    return library;
}

// Yields null both when the library is absent and when it lacks this symbol, so a forwarder has
// one case to handle.
template <typename Function>
Function driver_function(const char* name) {
    void* const library = driver_library();
    // The null test matters: glibc takes a null handle as RTLD_DEFAULT, and a global search could
    // find the forwarder itself, which would then call itself without end.
    return library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

}  // namespace

// Defines `name` (the versioned name the toolkit's headers map the call to) as a forwarder.
#define TALVOREN_DRIVER_CALL(name, parameters, arguments)                     \
    CUresult name parameters {                                                \
        static const auto real = driver_function<decltype(&name)>(#name);     \
        return real != nullptr ? real arguments : CUDA_ERROR_NOT_INITIALIZED; \
    }

// The name must be spelled with its version suffix, since #name does not expand macros and its
// text is what dlsym looks up. Each forwarder resolves its target on its first call and keeps the
// result. Without a driver even the error text calls return CUDA_ERROR_NOT_INITIALIZED and leave
// their output unwritten.
TALVOREN_DRIVER_CALL(cuInit, (unsigned int flags), (flags))
TALVOREN_DRIVER_CALL(cuDriverGetVersion, (int* version), (version))
TALVOREN_DRIVER_CALL(cuDeviceGet, (CUdevice * device, int ordinal), (device, ordinal))
TALVOREN_DRIVER_CALL(cuDeviceGetCount, (int* count), (count))
TALVOREN_DRIVER_CALL(cuGetErrorName, (CUresult error, const char** text), (error, text))
TALVOREN_DRIVER_CALL(cuGetErrorString, (CUresult error, const char** text), (error, text))
TALVOREN_DRIVER_CALL(cuCtxCreate_v4,
                     (CUcontext * context, CUctxCreateParams* parameters, unsigned int flags,
                      CUdevice device),
                     (context, parameters, flags, device))
TALVOREN_DRIVER_CALL(cuCtxDestroy_v2, (CUcontext context), (context))
TALVOREN_DRIVER_CALL(cuCtxPushCurrent_v2, (CUcontext context), (context))
TALVOREN_DRIVER_CALL(cuCtxPopCurrent_v2, (CUcontext * context), (context))
TALVOREN_DRIVER_CALL(cuCtxGetCurrent, (CUcontext * context), (context))
TALVOREN_DRIVER_CALL(cuCtxSetCurrent, (CUcontext context), (context))
TALVOREN_DRIVER_CALL(cuCtxGetDevice, (CUdevice * device), (device))
TALVOREN_DRIVER_CALL(cuCtxSynchronize, (), ())
TALVOREN_DRIVER_CALL(cuStreamGetCtx, (CUstream stream, CUcontext* context), (stream, context))
TALVOREN_DRIVER_CALL(cuStreamDestroy_v2, (CUstream stream), (stream))
TALVOREN_DRIVER_CALL(cuStreamSynchronize, (CUstream stream), (stream))
TALVOREN_DRIVER_CALL(cuModuleLoad, (CUmodule * module, const char* path), (module, path))
TALVOREN_DRIVER_CALL(cuModuleLoadData, (CUmodule * module, const void* image), (module, image))
TALVOREN_DRIVER_CALL(cuModuleUnload, (CUmodule module), (module))
TALVOREN_DRIVER_CALL(cuModuleGetFunction,
                     (CUfunction * function, CUmodule module, const char* name),
                     (function, module, name))
TALVOREN_DRIVER_CALL(cuLaunchKernel,
                     (CUfunction function, unsigned int grid_x, unsigned int grid_y,
                      unsigned int grid_z, unsigned int block_x, unsigned int block_y,
                      unsigned int block_z, unsigned int shared_bytes, CUstream stream,
                      void** params, void** extra),
                     (function, grid_x, grid_y, grid_z, block_x, block_y, block_z, shared_bytes,
                      stream, params, extra))
TALVOREN_DRIVER_CALL(cuTexObjectDestroy, (CUtexObject texture), (texture))
TALVOREN_DRIVER_CALL(cuSurfObjectDestroy, (CUsurfObject surface), (surface))
TALVOREN_DRIVER_CALL(cuMemGetAddressRange_v2,
                     (CUdeviceptr * base, size_t* size, CUdeviceptr pointer), (base, size, pointer))
