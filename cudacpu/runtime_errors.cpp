#include "cudacpu/runtime_errors.h"

namespace cudacpu {
namespace {

thread_local cudaError_t last_error = cudaSuccess;

}  // namespace

cudaError_t fail(cudaError_t error) {
    if (error != cudaSuccess) {
        last_error = error;
    }
    return error;
}

}  // namespace cudacpu

cudaError_t cudaGetLastError() {
    const cudaError_t error = cudacpu::last_error;
    cudacpu::last_error = cudaSuccess;
    return error;
}

cudaError_t cudaPeekAtLastError() {
    return cudacpu::last_error;
}
