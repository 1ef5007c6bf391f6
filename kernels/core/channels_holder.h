#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "src/platforms/cuda/command.h"
#include "src/platforms/cuda/memory_holder.h"

namespace talvoren {

struct ChannelsDesc {
    struct Scale {
        float x = 1.0f;
        float y = 1.0f;
    };

    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::array<Scale, 4> scale{};
};

// Up to four one-channel float buffers of an image, each at its own scale of the image's size.
// A buffer holds width x height floats, row after row.
class ChannelsHolder {
  public:
    virtual ~ChannelsHolder() = default;

    // Channel i gets floor(width x scale.x) x floor(height x scale.y) floats when enabled[i] is
    // 1 and that size is not empty; otherwise it has no buffer.
    static std::shared_ptr<ChannelsHolder> Make(const ChannelsDesc& desc, const void* command_queue,
                                                const std::array<std::uint8_t, 4>& enabled);

    virtual std::uint64_t get_width(std::size_t channel) const = 0;
    virtual std::uint64_t get_height(std::size_t channel) const = 0;
    virtual ChannelsDesc::Scale get_scale(std::size_t channel) const = 0;
    virtual const ChannelsDesc& get_desc() const = 0;
    // Empty for a channel without a buffer.
    virtual const std::shared_ptr<MemoryHolder>& get_channel(std::size_t channel) const = 0;
    virtual std::shared_ptr<MemoryHolder>& get_channel(std::size_t channel) = 0;
    virtual std::size_t size() const = 0;
};

namespace impl {

struct ChannelItem {
    std::array<std::uint8_t, 4> enabled{};
    std::shared_ptr<std::array<std::shared_ptr<MemoryHolder>, 4>> buffers;
};

class ChannelsHolder : public talvoren::ChannelsHolder, public Command {
  public:
    ChannelsHolder(const ChannelsDesc& desc, const void* command_queue,
                   const std::array<std::uint8_t, 4>& enabled);

    std::uint64_t get_width(std::size_t channel) const override;
    std::uint64_t get_height(std::size_t channel) const override;
    ChannelsDesc::Scale get_scale(std::size_t channel) const override;
    const ChannelsDesc& get_desc() const override;
    const std::shared_ptr<MemoryHolder>& get_channel(std::size_t channel) const override;
    std::shared_ptr<MemoryHolder>& get_channel(std::size_t channel) override;
    std::size_t size() const override;

  private:
    std::shared_ptr<ChannelItem> item_;
    ChannelsDesc desc_;
    std::shared_ptr<std::array<ChannelsDesc, 4>> channel_descs_;
};

}  // namespace impl

}  // namespace talvoren
