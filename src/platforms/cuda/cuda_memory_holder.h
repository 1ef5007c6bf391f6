#pragma once

#include "src/platforms/cuda/context.h"
#include "src/platforms/cuda/memory_holder.h"

namespace talvoren::cuda {

class MemoryHolder final : public talvoren::MemoryHolder, public Context {
  public:
    MemoryHolder(const void* command_queue, const void* buffer, std::size_t length);
    MemoryHolder(const void* command_queue, void* device_memory);
    ~MemoryHolder() override;
    MemoryHolder(const MemoryHolder&) = delete;
    MemoryHolder& operator=(const MemoryHolder&) = delete;

    std::size_t get_length() const override { return length_; }
    const void* get_memory() const override { return memobj_; }
    void* get_memory() override { return memobj_; }
    const void* get_pointer() const override { return memobj_ == nullptr ? nullptr : &memobj_; }
    void* get_pointer() override { return memobj_ == nullptr ? nullptr : &memobj_; }
    Error get_contents(void* buffer, std::size_t length) const override;
    Error get_contents(std::vector<std::uint8_t>& buffer) const override;

  private:
    void* memobj_ = nullptr;
    std::size_t length_ = 0;
    bool owns_ = false;
};

}  // namespace talvoren::cuda
