/*
 * Writes the holder's channels back into one texture, with one launch per buffer over the whole
 * destination. Options and holder are read at each process(), so both can be changed between runs.
 * The optional fill from a source has to come before the channel launches, since it would
 * otherwise overwrite their results.
 */
#include "kernels/core/channels_output.h"

#include "kernels/core/pass_kernel.h"

namespace talvoren {

ChannelsOutput::ChannelsOutput(const void* command_queue, const Texture& destination,
                               const std::shared_ptr<ChannelsHolder>& holder,
                               const ChannelOptions& options, bool wait_until_completed,
                               const std::string& library_path)
    : Kernel(command_queue, "one_channel_to_image", nullptr, destination, wait_until_completed,
             library_path),
      impl_(std::make_shared<impl::ChannelsOutputImpl>()) {
    impl_->holder = holder;
    impl_->options = options;
}

void ChannelsOutput::process() {
    const Texture& destination = get_destination();
    // A missing destination or holder is a silent no-op, not an error.
    if (!destination || !impl_->holder) {
        return;
    }
    if (get_source()) {
        PassKernel(get_command_queue(), get_source(), destination, get_wait_until_completed(),
                   get_library_path())
            .process();
    }
    const ChannelsHolder& holder = *impl_->holder;
    const ChannelOptions& options = impl_->options;
    const Texture& base = get_source() ? get_source() : destination;
    for (std::size_t i = 0; i < holder.size(); ++i) {
        const std::shared_ptr<MemoryHolder>& buffer = holder.get_channel(i);
        if (!buffer) {
            continue;
        }
        execute([&](CommandEncoder& encoder) {
            encoder.set(base, Args::base);
            encoder.set(destination, Args::destination);
            encoder.set(buffer, Args::channel_buffer);
            // These are the buffer's dimensions, while the grid is the destination's: a 320 x 240
            // buffer can feed a 640 x 480 launch.
            encoder.set(static_cast<int>(holder.get_width(i)), Args::width);
            encoder.set(static_cast<int>(holder.get_height(i)), Args::height);
            encoder.set(static_cast<int>(i), Args::channel);
            encoder.set(options.first_value[i], Args::strength);
            encoder.set(options.second_value[i], Args::gain);
            encoder.set(options.per_channel_flag ? options.per_channel_integer[i] : 0u,
                        Args::encoded);
            encoder.set(options.integer, Args::filter);
            // Sent as stored, so the caller must already have inverted the split's options,
            // turning mode 0 into 1.
            encoder.set(options.mode, Args::direction);
            return encoder_size_from_texture(destination);
        });
    }
}

// The two-texture process() goes through this override, so a source passed there is dropped as
// well.
void ChannelsOutput::set_source(const Texture&) {
    Kernel::set_source(nullptr);
}

void ChannelsOutput::set_options(const ChannelOptions& options) {
    impl_->options = options;
}

// Needed again after the split replaces its holder, since this pointer would still name the old
// buffers.
void ChannelsOutput::set_holder(const std::shared_ptr<ChannelsHolder>& holder) {
    impl_->holder = holder;
}

const ChannelOptions& ChannelsOutput::get_options() const {
    return impl_->options;
}

}  // namespace talvoren
