#pragma once

#include <cuda.h>

#include <cstdint>
#include <string>

#include "src/platforms/cuda/command.h"
#include "src/platforms/cuda/function.h"

namespace talvoren::cuda {

// Finds its kernel on construction and launches it.
class Function {
  public:
    Function(const impl::Command& command, std::string kernel_name, std::string library_path);

    const std::string& get_name() const { return kernel_name_; }
    const std::string& get_library_path() const { return library_path_; }
    std::int64_t get_max_threads_per_block() const { return max_threads_per_block_; }
    const Context& get_context() const { return *command_; }

    CommandEncoder::ComputeSize ask_compute_size(std::uint64_t width, std::uint64_t height,
                                                 std::uint64_t depth) const;
    void execute(const talvoren::Function::Setup& setup, bool wait_until_completed) const;

  private:
    const impl::Command* command_;
    std::string kernel_name_;
    std::string library_path_;
    CUfunction kernel_ = nullptr;
    std::int64_t max_threads_per_block_;
};

}  // namespace talvoren::cuda
