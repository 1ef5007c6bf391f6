#pragma once

#include <memory>
#include <vector>

#include "src/platforms/cuda/command_encoder.h"

namespace talvoren::cuda {

class Function;

// Keeps a copy of every value until the launch and builds the argument pointer array that
// cuLaunchKernel takes. Values travel as their bytes, which are the layouts of the CUDA vector
// types and of the encode_float2x2/3x3/4x4 unions; boolean vectors travel as uint2/3/4 of 0/1.
class CommandEncoder final : public talvoren::CommandEncoder {
  public:
    explicit CommandEncoder(const Function& function);

    using talvoren::CommandEncoder::get_compute_size;
    using talvoren::CommandEncoder::set;

    std::int64_t get_max_threads_per_block() const override;
    // Blocks of b x b threads, b being the device's maximum resident blocks per multiprocessor,
    // and a grid counted in blocks. Throws std::runtime_error when the device reports no b.
    ComputeSize get_compute_size(std::uint64_t width, std::uint64_t height,
                                 std::uint64_t depth) override;

    void set(const std::array<bool, 4>& value, std::size_t index) override;
    void set(const std::array<bool, 3>& value, std::size_t index) override;
    void set(const std::array<bool, 2>& value, std::size_t index) override;
    void set(const void* bytes, std::size_t length, std::size_t index) override;
    void set(const std::shared_ptr<MemoryHolder>& buffer, std::size_t index) override;
    void set(const Texture& texture, std::size_t index) override;

    // The first index not set, or the argument count when all are.
    std::size_t first_unset_argument() const;
    std::vector<void*>& arguments() { return args_; }

  private:
    void place(std::size_t index, void* value);

    const Function& function_;
    std::vector<void*> args_;
    std::vector<std::shared_ptr<void>> keep_alive_;
};

}  // namespace talvoren::cuda
