/*
 * Forwards the public Command calls to a shared implementation that holds the queue's context and
 * the wait flag.
 */
#include "src/platforms/cuda/command.h"

namespace talvoren {

// Copies of a Command share this one implementation, so changing the wait flag through one copy
// changes it for the others too.
Command::Command(const void* command_queue, bool wait_until_completed)
    : command_(std::make_shared<impl::Command>(command_queue, wait_until_completed)) {}

void Command::set_wait_until_completed(bool wait_until_completed) {
    command_->wait_until_completed = wait_until_completed;
}

bool Command::get_wait_until_completed() const {
    return command_->wait_until_completed;
}

cuda::TextureLimit Command::get_texture_limit(int type) const {
    return command_->get_texture_limit(type);
}

const void* Command::get_command_queue() const {
    return command_->get_cu_command_queue();
}

Texture Command::make_texture(std::uint64_t width, std::uint64_t height,
                              std::uint64_t depth) const {
    return command_->make_texture(width, height, depth);
}

}  // namespace talvoren
