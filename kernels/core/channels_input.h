#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kernels/core/channel_options.h"
#include "kernels/core/channels_holder.h"
#include "kernels/core/kernel.h"

namespace talvoren {

namespace impl {

struct ChannelsInputImpl {
    ChannelsDesc desc;
    std::uint32_t enabled = 0;  // one byte per channel, channel 0 lowest
    std::shared_ptr<talvoren::ChannelsHolder> holder;
    ChannelOptions options;
};

}  // namespace impl

// Splits the source into one-channel float buffers ("image_to_one_channel"), each channel at
// its own scale; the holder is made on the first process and kept while the source keeps its
// size. It has no destination.
class ChannelsInput : public Kernel {
  public:
    struct Args {
        enum : std::size_t {
            source,
            channel_buffer,
            width,
            height,
            channel,
            strength,
            gain,
            encoded,
            filter,
            direction
        };
    };

    ChannelsInput(const void* command_queue, const Texture& source, const ChannelOptions& options,
                  const std::array<ChannelsDesc::Scale, 4>& scale,
                  const std::array<std::uint8_t, 4>& enabled, bool wait_until_completed,
                  const std::string& library_path);

    using Kernel::process;
    void process() override;
    void set_source(const Texture& source) override;
    // The split writes buffers, never a texture: the destination stays empty.
    void set_destination(const Texture& destination) override;

    virtual void set_options(const ChannelOptions& options);
    virtual const ChannelOptions& get_options() const;

    // Empty before the first process.
    const std::shared_ptr<ChannelsHolder>& get_holder() const;

  private:
    std::shared_ptr<impl::ChannelsInputImpl> impl_;
};

}  // namespace talvoren
