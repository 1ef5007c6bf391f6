/*
 * Allocates the device buffers that carry an image's separate channels between kernels. The
 * constructor works out each channel's scaled size and makes its buffer once; nothing here resizes
 * it later. get_desc() reports the full image size, while get_width() and get_height() report one
 * channel's scaled size.
 */
#include "kernels/core/channels_holder.h"

#include <cmath>

namespace talvoren {

namespace {

// Channel buffers are device memory for kernels only.
constexpr std::uint32_t channel_memory_flags = 8;

}  // namespace

std::shared_ptr<ChannelsHolder> ChannelsHolder::Make(const ChannelsDesc& desc,
                                                     const void* command_queue,
                                                     const std::array<std::uint8_t, 4>& enabled) {
    return std::make_shared<impl::ChannelsHolder>(desc, command_queue, enabled);
}

namespace impl {

ChannelsHolder::ChannelsHolder(const ChannelsDesc& desc, const void* command_queue,
                               const std::array<std::uint8_t, 4>& enabled)
    : Command(command_queue, default_wait_until_completed),
      item_(std::make_shared<ChannelItem>()),
      desc_(desc),
      channel_descs_(std::make_shared<std::array<ChannelsDesc, 4>>()) {
    item_->enabled = enabled;
    item_->buffers = std::make_shared<std::array<std::shared_ptr<MemoryHolder>, 4>>();
    for (std::size_t i = 0; i < 4; ++i) {
        ChannelsDesc& channel = (*channel_descs_)[i];
        channel = desc;
        // Rounding down gives a 101-wide image at scale 0.5 a width of 50, and a 3-wide one at
        // 0.25 a width of 0, which leaves the channel without a buffer.
        channel.width = static_cast<std::uint64_t>(
            std::floor(static_cast<double>(desc.width) * desc.scale[i].x));
        channel.height = static_cast<std::uint64_t>(
            std::floor(static_cast<double>(desc.height) * desc.scale[i].y));
        const std::uint64_t bytes = channel.width * channel.height * sizeof(float);
        // Only the value 1 enables a channel. A disabled one still has its size recorded, so test
        // the buffer and not the size.
        if (bytes != 0 && enabled[i] == 1) {
            (*item_->buffers)[i] =
                MemoryHolder::Make(command_queue, nullptr, bytes, channel_memory_flags);
        }
    }
}

std::uint64_t ChannelsHolder::get_width(std::size_t channel) const {
    return channel_descs_->at(channel).width;
}

std::uint64_t ChannelsHolder::get_height(std::size_t channel) const {
    return channel_descs_->at(channel).height;
}

ChannelsDesc::Scale ChannelsHolder::get_scale(std::size_t channel) const {
    return desc_.scale.at(channel);
}

const ChannelsDesc& ChannelsHolder::get_desc() const {
    return desc_;
}

const std::shared_ptr<MemoryHolder>& ChannelsHolder::get_channel(std::size_t channel) const {
    return item_->buffers->at(channel);
}

// The reference is writable, so a caller can swap in another buffer; the recorded width and height
// do not follow.
std::shared_ptr<MemoryHolder>& ChannelsHolder::get_channel(std::size_t channel) {
    return item_->buffers->at(channel);
}

// Counts slots, not buffers: loops over it must skip empty channels.
std::size_t ChannelsHolder::size() const {
    return 4;
}

}  // namespace impl

}  // namespace talvoren
