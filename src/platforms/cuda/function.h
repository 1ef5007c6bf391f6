#pragma once

#include <functional>
#include <memory>
#include <string>

#include "src/platforms/cuda/command.h"
#include "src/platforms/cuda/command_encoder.h"

namespace talvoren {

namespace cuda {
class Function;
}

// A command bound to one named kernel of a kernel module. The module and the kernel are found
// once per command queue through two process-wide caches; later functions of the same kernel on
// the same queue cost a look-up.
class Function : public Command {
  public:
    // Sets the kernel's arguments by index on the encoder and returns the size of the work.
    using Setup = std::function<CommandEncoder::Size(CommandEncoder&)>;

    // An empty library_path loads the bundle's default module. Throws std::runtime_error when
    // the module cannot be loaded (" module: " and its path end the text) or lacks the kernel
    // (" kernel: " and its name end the text).
    Function(const void* command_queue, const std::string& kernel_name, bool wait_until_completed,
             const std::string& library_path);
    ~Function() override;

    virtual std::int64_t get_max_threads_per_block() const;
    virtual CommandEncoder::ComputeSize ask_compute_size(const Texture& texture) const;
    virtual CommandEncoder::ComputeSize ask_compute_size(const CommandEncoder::Size& size) const;
    virtual CommandEncoder::ComputeSize ask_compute_size(std::uint64_t width, std::uint64_t height,
                                                         std::uint64_t depth) const;

    // Launches the kernel once on the command queue; with the wait flag set, returns when the
    // queue has run it. Throws std::runtime_error for an argument left unset or a CUDA failure.
    void execute(const Setup& setup);

    const std::string& get_name() const;
    // As given (possibly empty), so a chain of kernels loads from one module.
    const std::string& get_library_path() const;

  private:
    std::shared_ptr<cuda::Function> impl_;
};

}  // namespace talvoren
