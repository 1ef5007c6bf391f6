// Names and descriptions of the result codes, for both APIs.
#include <cstddef>

#include "cudacpu/api.h"

namespace {

// The code is a plain int so that one type serves both result enums, which convert to it
// implicitly. Both texts are string literals, so pointers handed to callers stay valid for the
// life of the program and must not be freed.
struct ErrorText {
    int code;
    const char* name;
    const char* description;
};

// Takes the value and its text from the same token, so a name cannot drift from its code.
// CUDACPU_ERROR(cudaErrorInvalidValue, "invalid argument") becomes { cudaErrorInvalidValue,
// "cudaErrorInvalidValue", "invalid argument" }.
#define CUDACPU_ERROR(code, description) \
    { code, #code, description }

// A code can only be named if it has a row here; others get the fallback text. Rows are found by
// value, not position, so their order is free as long as no code appears twice, in which case the
// first would win. Being constexpr, the table is ready before any static constructor runs.
constexpr ErrorText runtime_errors[] = {
    CUDACPU_ERROR(cudaSuccess, "no error"),
    CUDACPU_ERROR(cudaErrorInvalidValue, "invalid argument"),
    CUDACPU_ERROR(cudaErrorMemoryAllocation, "out of memory"),
    CUDACPU_ERROR(cudaErrorInitializationError, "initialization error"),
    CUDACPU_ERROR(cudaErrorCudartUnloading, "driver shutting down"),
    CUDACPU_ERROR(cudaErrorInvalidConfiguration, "invalid configuration argument"),
    CUDACPU_ERROR(cudaErrorInvalidPitchValue, "invalid pitch argument"),
    CUDACPU_ERROR(cudaErrorInvalidHostPointer, "invalid host pointer"),
    CUDACPU_ERROR(cudaErrorInvalidDevicePointer, "invalid device pointer"),
    CUDACPU_ERROR(cudaErrorInvalidTexture, "invalid texture reference"),
    CUDACPU_ERROR(cudaErrorInvalidChannelDescriptor, "invalid channel descriptor"),
    CUDACPU_ERROR(cudaErrorInvalidMemcpyDirection, "invalid copy direction for memcpy"),
    CUDACPU_ERROR(cudaErrorInvalidFilterSetting, "linear filtering not supported for this format"),
    CUDACPU_ERROR(cudaErrorInvalidNormSetting, "read as normalized float not supported"),
    CUDACPU_ERROR(cudaErrorInvalidSurface, "invalid surface reference"),
    CUDACPU_ERROR(cudaErrorInvalidDeviceFunction, "invalid device function"),
    CUDACPU_ERROR(cudaErrorNoDevice, "no CUDA-capable device is detected"),
    CUDACPU_ERROR(cudaErrorInvalidDevice, "invalid device ordinal"),
    CUDACPU_ERROR(cudaErrorInvalidKernelImage, "device kernel image is invalid"),
    CUDACPU_ERROR(cudaErrorDeviceUninitialized, "invalid device context"),
    CUDACPU_ERROR(cudaErrorInvalidSource, "device kernel image is invalid source"),
    CUDACPU_ERROR(cudaErrorFileNotFound, "file not found"),
    CUDACPU_ERROR(cudaErrorSharedObjectSymbolNotFound, "shared object symbol not found"),
    CUDACPU_ERROR(cudaErrorSharedObjectInitFailed, "shared object initialization failed"),
    CUDACPU_ERROR(cudaErrorOperatingSystem, "OS call failed or operation not supported on this OS"),
    CUDACPU_ERROR(cudaErrorInvalidResourceHandle, "invalid resource handle"),
    CUDACPU_ERROR(cudaErrorIllegalState, "the operation cannot be performed in the present state"),
    CUDACPU_ERROR(cudaErrorSymbolNotFound, "named symbol not found"),
    CUDACPU_ERROR(cudaErrorNotReady, "device not ready"),
    CUDACPU_ERROR(cudaErrorIllegalAddress, "an illegal memory access was encountered"),
    CUDACPU_ERROR(cudaErrorLaunchOutOfResources, "too many resources requested for launch"),
    CUDACPU_ERROR(cudaErrorContextIsDestroyed, "context is destroyed"),
    CUDACPU_ERROR(cudaErrorLaunchFailure, "unspecified launch failure"),
    CUDACPU_ERROR(cudaErrorNotPermitted, "operation not permitted"),
    CUDACPU_ERROR(cudaErrorNotSupported, "operation not supported"),
    CUDACPU_ERROR(cudaErrorUnknown, "unknown error"),
};

// Kept apart from the runtime table because the same number can need another name: 0 is
// "cudaSuccess" there and "CUDA_SUCCESS" here. Descriptions are not always equal either, as the
// operating system entries show, so a change in one table does not carry over to the other.
constexpr ErrorText driver_errors[] = {
    CUDACPU_ERROR(CUDA_SUCCESS, "no error"),
    CUDACPU_ERROR(CUDA_ERROR_INVALID_VALUE, "invalid argument"),
    CUDACPU_ERROR(CUDA_ERROR_OUT_OF_MEMORY, "out of memory"),
    CUDACPU_ERROR(CUDA_ERROR_NOT_INITIALIZED, "initialization error"),
    CUDACPU_ERROR(CUDA_ERROR_DEINITIALIZED, "driver shutting down"),
    CUDACPU_ERROR(CUDA_ERROR_NO_DEVICE, "no CUDA-capable device is detected"),
    CUDACPU_ERROR(CUDA_ERROR_INVALID_DEVICE, "invalid device ordinal"),
    CUDACPU_ERROR(CUDA_ERROR_INVALID_IMAGE, "device kernel image is invalid"),
    CUDACPU_ERROR(CUDA_ERROR_INVALID_CONTEXT, "invalid device context"),
    CUDACPU_ERROR(CUDA_ERROR_CONTEXT_ALREADY_CURRENT, "context already current"),
    CUDACPU_ERROR(CUDA_ERROR_NO_BINARY_FOR_GPU, "no kernel image is available for execution"),
    CUDACPU_ERROR(CUDA_ERROR_INVALID_SOURCE, "device kernel image is invalid source"),
    CUDACPU_ERROR(CUDA_ERROR_FILE_NOT_FOUND, "file not found"),
    CUDACPU_ERROR(CUDA_ERROR_SHARED_OBJECT_SYMBOL_NOT_FOUND, "shared object symbol not found"),
    CUDACPU_ERROR(CUDA_ERROR_SHARED_OBJECT_INIT_FAILED, "shared object initialization failed"),
    CUDACPU_ERROR(CUDA_ERROR_OPERATING_SYSTEM, "OS call failed or operation not supported"),
    CUDACPU_ERROR(CUDA_ERROR_INVALID_HANDLE, "invalid resource handle"),
    CUDACPU_ERROR(CUDA_ERROR_ILLEGAL_STATE,
                  "the operation cannot be performed in the present state"),
    CUDACPU_ERROR(CUDA_ERROR_NOT_FOUND, "named symbol not found"),
    CUDACPU_ERROR(CUDA_ERROR_NOT_READY, "device not ready"),
    CUDACPU_ERROR(CUDA_ERROR_ILLEGAL_ADDRESS, "an illegal memory access was encountered"),
    CUDACPU_ERROR(CUDA_ERROR_LAUNCH_OUT_OF_RESOURCES, "too many resources requested for launch"),
    CUDACPU_ERROR(CUDA_ERROR_CONTEXT_IS_DESTROYED, "context is destroyed"),
    CUDACPU_ERROR(CUDA_ERROR_LAUNCH_FAILED, "unspecified launch failure"),
    CUDACPU_ERROR(CUDA_ERROR_NOT_PERMITTED, "operation not permitted"),
    CUDACPU_ERROR(CUDA_ERROR_NOT_SUPPORTED, "operation not supported"),
    CUDACPU_ERROR(CUDA_ERROR_UNKNOWN, "unknown error"),
};

#undef CUDACPU_ERROR

// Taking the array by reference lets the compiler deduce N, so the loop covers the whole table and
// new rows need no length to be updated. The scan is linear and returns a pointer into the table,
// or null when the code has no row, which callers must test before using it.
template <std::size_t N>
const ErrorText* find(const ErrorText (&table)[N], int code) {
    for (const ErrorText& entry : table) {
        if (entry.code == code) {
            return &entry;
        }
    }
    return nullptr;
}

// Used by the runtime calls alone, for a missing name as well as a missing description. The driver
// calls report an unknown code through their result instead.
constexpr const char* unrecognized = "unrecognized error code";

}  // namespace

// Never returns null, so the result can be printed without a check.
const char* cudaGetErrorName(cudaError_t error) {
    const ErrorText* entry = find(runtime_errors, error);
    return entry != nullptr ? entry->name : unrecognized;
}

const char* cudaGetErrorString(cudaError_t error) {
    const ErrorText* entry = find(runtime_errors, error);
    return entry != nullptr ? entry->description : unrecognized;
}

// The returned result tells whether the lookup worked and says nothing about the error asked
// about. Asking for CUDA_ERROR_NOT_FOUND returns CUDA_SUCCESS and sets the text to
// "CUDA_ERROR_NOT_FOUND".
CUresult cuGetErrorName(CUresult error, const char** text) {
    if (text == nullptr) {
        return CUDA_ERROR_INVALID_VALUE;
    }
    const ErrorText* entry = find(driver_errors, error);
    *text = entry != nullptr ? entry->name : nullptr;
    // For an unknown code the caller's pointer has been set to null, not left at its old value, so
    // the result must be checked before the text is printed.
    return entry != nullptr ? CUDA_SUCCESS : CUDA_ERROR_INVALID_VALUE;
}

// Follows the same rules as cuGetErrorName, with the description in place of the name:
// CUDA_ERROR_NOT_READY gives "device not ready".
CUresult cuGetErrorString(CUresult error, const char** text) {
    if (text == nullptr) {
        return CUDA_ERROR_INVALID_VALUE;
    }
    const ErrorText* entry = find(driver_errors, error);
    *text = entry != nullptr ? entry->description : nullptr;
    return entry != nullptr ? CUDA_SUCCESS : CUDA_ERROR_INVALID_VALUE;
}
