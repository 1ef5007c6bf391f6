/*
 * Launches the split kernel once for each channel that has a buffer, filling a holder that a later
 * step reads through get_holder(). process() makes the holder from the size recorded by the
 * constructor or set_source() and refills it in place on later runs. A new source size drops it,
 * so the next process() allocates again.
 */
#include "kernels/core/channels_input.h"

namespace talvoren {

namespace {

// Byte i is channel i, and the casts drop the higher bits: 0x00010101 gives {1, 1, 1, 0}.
std::array<std::uint8_t, 4> unpack(std::uint32_t enabled) {
    return {static_cast<std::uint8_t>(enabled & 0xff), static_cast<std::uint8_t>(enabled >> 8),
            static_cast<std::uint8_t>(enabled >> 16), static_cast<std::uint8_t>(enabled >> 24)};
}

// Each byte is widened to unsigned 32 bits before the shift, so a high bit in channel 3 does not
// reach the sign bit of an int.
std::uint32_t pack(const std::array<std::uint8_t, 4>& enabled) {
    return std::uint32_t{enabled[0]} | std::uint32_t{enabled[1]} << 8 |
           std::uint32_t{enabled[2]} << 16 | std::uint32_t{enabled[3]} << 24;
}

}  // namespace

ChannelsInput::ChannelsInput(const void* command_queue, const Texture& source,
                             const ChannelOptions& options,
                             const std::array<ChannelsDesc::Scale, 4>& scale,
                             const std::array<std::uint8_t, 4>& enabled, bool wait_until_completed,
                             const std::string& library_path)
    : Kernel(command_queue, "image_to_one_channel", source, nullptr, wait_until_completed,
             library_path),
      impl_(std::make_shared<impl::ChannelsInputImpl>()) {
    impl_->desc.scale = scale;
    impl_->enabled = pack(enabled);
    impl_->options = options;
    // Without a source the size stays 0 x 0, so process() makes a holder with no buffers and
    // launches nothing.
    if (source) {
        impl_->desc.width = source->get_width();
        impl_->desc.height = source->get_height();
    }
}

void ChannelsInput::process() {
    if (!impl_->holder) {
        impl_->holder =
            ChannelsHolder::Make(impl_->desc, get_command_queue(), unpack(impl_->enabled));
    }
    const ChannelsHolder& holder = *impl_->holder;
    const ChannelOptions& options = impl_->options;
    for (std::size_t i = 0; i < holder.size(); ++i) {
        const std::shared_ptr<MemoryHolder>& buffer = holder.get_channel(i);
        if (!buffer) {
            continue;
        }
        const int width = static_cast<int>(holder.get_width(i));
        const int height = static_cast<int>(holder.get_height(i));
        execute([&](CommandEncoder& encoder) {
            encoder.set(get_source(), Args::source);
            encoder.set(buffer, Args::channel_buffer);
            encoder.set(width, Args::width);
            encoder.set(height, Args::height);
            encoder.set(static_cast<int>(i), Args::channel);
            encoder.set(options.first_value[i], Args::strength);
            encoder.set(options.second_value[i], Args::gain);
            encoder.set(options.per_channel_flag ? options.per_channel_integer[i] : 0u,
                        Args::encoded);
            encoder.set(options.integer, Args::filter);
            encoder.set(options.mode, Args::direction);
            // The grid is the channel's own size: a half-scale channel of a 640 x 480 source
            // launches 320 x 240.
            return CommandEncoder::Size{holder.get_width(i), holder.get_height(i), 1};
        });
    }
}

void ChannelsInput::set_source(const Texture& source) {
    Kernel::set_source(source);
    impl_->desc.width = source ? source->get_width() : 0;
    impl_->desc.height = source ? source->get_height() : 0;
    // After a 640 x 480 source, another of that size reuses the buffers, while 640 x 360 or an
    // empty source drops them. A copy of the old holder's pointer keeps the old buffers alive.
    const bool same_size = impl_->holder && source &&
                           impl_->holder->get_desc().width == impl_->desc.width &&
                           impl_->holder->get_desc().height == impl_->desc.height;
    if (!same_size) {
        impl_->holder.reset();
    }
}

void ChannelsInput::set_destination(const Texture&) {
    Kernel::set_destination(nullptr);
}

void ChannelsInput::set_options(const ChannelOptions& options) {
    impl_->options = options;
}

const ChannelOptions& ChannelsInput::get_options() const {
    return impl_->options;
}

// This refers to the member itself, which turns empty when set_source() drops the holder; copy the
// pointer to keep the buffers.
const std::shared_ptr<ChannelsHolder>& ChannelsInput::get_holder() const {
    return impl_->holder;
}

}  // namespace talvoren
