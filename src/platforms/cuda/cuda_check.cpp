#include "src/platforms/cuda/cuda_check.h"

#include <stdexcept>

namespace talvoren::cuda {

namespace {

std::string_view file_name_of(const std::source_location& where) {
    std::string_view path = where.file_name();
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string compose(int code, const char* name, std::string_view call_text,
                    std::string_view kernel_name, const std::source_location& where) {
    std::string text = "CUDA error at ";
    text += file_name_of(where);
    text += ':';
    text += std::to_string(where.line());
    text += ' ';
    text += std::to_string(code);
    text += '(';
    text += name != nullptr ? name : "unknown";
    text += "), kernel: ";
    text += kernel_name;
    text += "; : ";
    text += call_text;
    return text;
}

}  // namespace

std::string cuda_error_text(cudaError_t code, std::string_view call_text,
                            std::string_view kernel_name, const std::source_location& where) {
    return compose(static_cast<int>(code), cudaGetErrorName(code), call_text, kernel_name, where);
}

std::string cuda_error_text(CUresult code, std::string_view call_text, std::string_view kernel_name,
                            const std::source_location& where) {
    // Driver and runtime codes share their numbers, so the runtime names both.
    return compose(static_cast<int>(code), cudaGetErrorName(static_cast<cudaError_t>(code)),
                   call_text, kernel_name, where);
}

void check(cudaError_t code, std::string_view call_text, std::string_view kernel_name,
           const std::source_location& where) {
    if (code != cudaSuccess) {
        throw std::runtime_error(cuda_error_text(code, call_text, kernel_name, where));
    }
}

void check(CUresult code, std::string_view call_text, std::string_view kernel_name,
           const std::source_location& where) {
    if (code != CUDA_SUCCESS) {
        throw std::runtime_error(cuda_error_text(code, call_text, kernel_name, where));
    }
}

}  // namespace talvoren::cuda
