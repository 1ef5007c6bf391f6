#include "src/platforms/cuda/cuda_memory_holder.h"

#include <stdexcept>
#include <string>

#include "src/platforms/cuda/cuda_check.h"

namespace talvoren {

std::shared_ptr<MemoryHolder> MemoryHolder::Make(const void* command_queue, const void* buffer,
                                                 std::size_t length, std::uint32_t) {
    return std::make_shared<cuda::MemoryHolder>(command_queue, buffer, length);
}

std::shared_ptr<MemoryHolder> MemoryHolder::Make(const void* command_queue, void* device_memory) {
    return std::make_shared<cuda::MemoryHolder>(command_queue, device_memory);
}

}  // namespace talvoren

namespace talvoren::cuda {

MemoryHolder::MemoryHolder(const void* command_queue, const void* buffer, std::size_t length)
    : Context(command_queue), length_(length) {
    if (length_ == 0) {
        throw std::runtime_error("Device memory could not be allocated with size: " +
                                 std::to_string(length_));
    }
    ContextGuard guard(*this);
    check(cudaMalloc(&memobj_, length_), "cudaMalloc((void**)&memobj_, length_)");
    owns_ = true;
    if (buffer != nullptr) {
        try {
            check(cudaMemcpyAsync(memobj_, buffer, length_, cudaMemcpyHostToDevice,
                                  get_cu_command_queue()),
                  "cudaMemcpyAsync((void*)memobj_, p, length, cudaMemcpyHostToDevice, "
                  "get_cu_command_queue())");
        } catch (...) {
            cudaFree(memobj_);
            throw;
        }
    }
    guard.pop();
}

MemoryHolder::MemoryHolder(const void* command_queue, void* device_memory)
    : Context(command_queue), memobj_(device_memory) {
    ContextGuard guard(*this);
    CUdeviceptr pbase = 0;
    const auto start = reinterpret_cast<CUdeviceptr>(memobj_);
    check(cuMemGetAddressRange(&pbase, &length_, start),
          "cuMemGetAddressRange (&pbase, &length_, memobj_ )");
    // A pointer inside an allocation owns only the bytes up to its end.
    length_ -= static_cast<std::size_t>(start - pbase);
    guard.pop();
}

MemoryHolder::~MemoryHolder() {
    if (!owns_ || memobj_ == nullptr) {
        return;
    }
    try {
        ContextGuard guard(*this);
        cudaFree(memobj_);
    } catch (...) {
        // The context could not be made current; nothing more can be done here.
    }
}

Error MemoryHolder::get_contents(void* buffer, std::size_t length) const {
    if (memobj_ == nullptr) {
        return Error(make_error_code(603), "Memory object is null");
    }
    if (buffer == nullptr || length < get_length()) {
        return Error(make_error_code(603), "Buffer length not enough to copy memory object");
    }
    try {
        ContextGuard guard(*this);
        if (const cudaError_t code = cudaMemcpyAsync(
                buffer, memobj_, get_length(), cudaMemcpyDeviceToHost, get_cu_command_queue());
            code != cudaSuccess) {
            return Error(make_error_code(400),
                         cuda_error_text(code,
                                         "cudaMemcpyAsync(buffer, (const void *)memobj_, "
                                         "get_length(), cudaMemcpyDeviceToHost, "
                                         "get_cu_command_queue())",
                                         {}));
        }
        guard.pop();
        return Error();
    } catch (const std::runtime_error& error) {
        return Error(make_error_code(400), error.what());
    }
}

Error MemoryHolder::get_contents(std::vector<std::uint8_t>& buffer) const {
    buffer.resize(get_length());
    return get_contents(buffer.data(), buffer.size());
}

}  // namespace talvoren::cuda
