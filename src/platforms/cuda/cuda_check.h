#pragma once

#include <cuda.h>
#include <cuda_runtime.h>

#include <source_location>
#include <string>
#include <string_view>

namespace talvoren::cuda {

// The text of every CUDA failure of the GPU layer:
// "CUDA error at <file>:<line> <code>(<name>), kernel: <kernel>; : <call text>".
// The call text spells the failing call as the source writes it; the kernel name is empty
// outside kernel look-up and launch.
std::string cuda_error_text(cudaError_t code, std::string_view call_text,
                            std::string_view kernel_name,
                            const std::source_location& where = std::source_location::current());
std::string cuda_error_text(CUresult code, std::string_view call_text, std::string_view kernel_name,
                            const std::source_location& where = std::source_location::current());

// Returns on success; otherwise throws std::runtime_error carrying cuda_error_text.
void check(cudaError_t code, std::string_view call_text, std::string_view kernel_name = {},
           const std::source_location& where = std::source_location::current());
void check(CUresult code, std::string_view call_text, std::string_view kernel_name = {},
           const std::source_location& where = std::source_location::current());

}  // namespace talvoren::cuda
