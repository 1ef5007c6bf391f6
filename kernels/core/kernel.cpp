/*
 * Binds a kernel's textures, lets setup() add the remaining arguments and launches through
 * execute(). The textures stay set between calls, so process() can be repeated or given a new
 * pair. The setters and setup() are virtual, so subclass overrides take part in this shared path.
 */
#include "kernels/core/kernel.h"

#include <stdexcept>

namespace talvoren {

Kernel::Kernel(const void* command_queue, const std::string& kernel_name, const Texture& source,
               const Texture& destination, bool wait_until_completed,
               const std::string& library_path)
    : Function(command_queue, kernel_name, wait_until_completed, library_path),
      impl_(std::make_shared<impl::Kernel>(impl::Kernel{source, destination, nullptr})) {}

Kernel::~Kernel() = default;

void Kernel::process(const Texture& source, const Texture& destination) {
    set_source(source);
    set_destination(destination);
    process();
}

void Kernel::process() {
    execute([this](CommandEncoder& encoder) {
        // The base's own textures: subclasses that redirect get_destination keep their working
        // texture here.
        const bool has_source = impl_->source != nullptr;
        if (has_source) {
            encoder.set(impl_->source, Args::source);
        }
        if (impl_->destination != nullptr) {
            // Without a source the destination moves down to slot 0, and slot 1 is not bound here.
            encoder.set(impl_->destination, has_source ? Args::destination : Args::source);
        }
        setup(encoder);
        // The destination decides: a 1920 x 1080 source with a 960 x 540 destination launches 960
        // x 540.
        const Texture& extent = impl_->destination != nullptr ? impl_->destination : impl_->source;
        return extent != nullptr ? encoder_size_from_texture(extent) : get_encoder_size();
    });
}

void Kernel::setup(CommandEncoder& encoder) {
    if (setup_callback) {
        setup_callback(encoder);
    }
}

const Texture& Kernel::get_source() const {
    return impl_->source;
}

const Texture& Kernel::get_destination() const {
    return impl_->destination;
}

void Kernel::set_source(const Texture& source) {
    impl_->source = source;
}

void Kernel::set_destination(const Texture& destination) {
    impl_->destination = destination;
}

// The base process() does not bind the mask; a kernel that reads it has to bind it itself, for
// instance in setup().
const Texture& Kernel::get_mask() const {
    return impl_->mask;
}

// Throwing instead of being pure virtual lets kernels that have a texture go without an override.
CommandEncoder::Size Kernel::get_encoder_size() const {
    throw std::runtime_error("get_encoder_size must be defined for kernel: " + get_name());
}

void Kernel::set_mask(const Texture& mask) {
    impl_->mask = mask;
}

}  // namespace talvoren
