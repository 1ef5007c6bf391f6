#pragma once

#include <cstdint>
#include <memory>

#include "src/platforms/cuda/context.h"
#include "src/platforms/cuda/texture_desc.h"

namespace talvoren {

// The wait flag of kernels built outside a caller's control.
inline constexpr bool default_wait_until_completed = false;

namespace impl {

class Command : public cuda::Context, public std::enable_shared_from_this<Command> {
  public:
    Command(const void* command_queue, bool wait_until_completed)
        : cuda::Context(command_queue), wait_until_completed(wait_until_completed) {}

    bool wait_until_completed;
};

}  // namespace impl

// The base of every object that does GPU work on a command queue (a CUDA stream). All work of
// one render goes to one queue in program order.
class Command : public std::enable_shared_from_this<Command> {
  public:
    // Throws std::runtime_error when the queue's device cannot be queried.
    Command(const void* command_queue, bool wait_until_completed);
    virtual ~Command() = default;

    virtual void set_wait_until_completed(bool wait_until_completed);
    virtual bool get_wait_until_completed() const;
    virtual cuda::TextureLimit get_texture_limit(int type) const;

    // Sub-objects take this queue, so a chain stays on one stream.
    const void* get_command_queue() const;
    // An empty rgba32_float texture on this queue (see cuda::Context::make_texture).
    Texture make_texture(std::uint64_t width, std::uint64_t height, std::uint64_t depth) const;

  protected:
    const impl::Command& command() const { return *command_; }

  private:
    std::shared_ptr<impl::Command> command_;
};

}  // namespace talvoren
