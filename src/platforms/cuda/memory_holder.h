#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/error.h"

namespace talvoren {

// A linear block of device memory: weight tables, palettes, lookup arrays, and the host's own
// device images. Passed to kernels as a buffer argument, which carries the device pointer.
class MemoryHolder : public std::enable_shared_from_this<MemoryHolder> {
  public:
    virtual ~MemoryHolder() = default;

    // Allocates length bytes on the device of command_queue and, when buffer is set, uploads
    // length bytes from host memory (asynchronously: buffer must stay valid until the stream
    // has passed the copy). flags is the caller's memory-use word, not interpreted here. Throws
    // std::runtime_error for a zero length or a CUDA failure.
    static std::shared_ptr<MemoryHolder> Make(const void* command_queue, const void* buffer,
                                              std::size_t length, std::uint32_t flags);
    // Wraps existing device memory without taking ownership. The length runs from the pointer
    // to the end of the allocation that holds it.
    static std::shared_ptr<MemoryHolder> Make(const void* command_queue, void* device_memory);

    virtual std::size_t get_length() const = 0;
    virtual const void* get_memory() const = 0;
    virtual void* get_memory() = 0;
    // Address of the stored device pointer (null when there is none): what a kernel argument of
    // buffer kind carries.
    virtual const void* get_pointer() const = 0;
    virtual void* get_pointer() = 0;
    // Copies the whole block into host memory. Error 603 for no memory or a short buffer, 400
    // for a CUDA failure.
    virtual Error get_contents(void* buffer, std::size_t length) const = 0;
    // Resizes buffer to get_length bytes, then the copy above.
    virtual Error get_contents(std::vector<std::uint8_t>& buffer) const = 0;
};

}  // namespace talvoren
