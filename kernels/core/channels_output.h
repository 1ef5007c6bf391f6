#pragma once

#include <cstddef>
#include <memory>

#include "kernels/core/channel_options.h"
#include "kernels/core/channels_holder.h"
#include "kernels/core/kernel.h"

namespace talvoren {

namespace impl {

struct ChannelsOutputImpl {
    std::shared_ptr<talvoren::ChannelsHolder> holder;
    ChannelOptions options;
};

}  // namespace impl

// Merges a holder's channel buffers into the destination ("one_channel_to_image"), each brought
// back to the destination's size. Channels without a buffer keep what the destination holds;
// with a source set through the base setter, the destination is first filled from it.
class ChannelsOutput : public Kernel {
  public:
    struct Args {
        enum : std::size_t {
            base,
            destination,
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

    ChannelsOutput(const void* command_queue, const Texture& destination,
                   const std::shared_ptr<ChannelsHolder>& holder, const ChannelOptions& options,
                   bool wait_until_completed, const std::string& library_path);

    using Kernel::process;
    void process() override;
    // The merge reads buffers: this setter always leaves the source empty.
    void set_source(const Texture& source) override;

    virtual void set_options(const ChannelOptions& options);
    virtual void set_holder(const std::shared_ptr<ChannelsHolder>& holder);
    virtual const ChannelOptions& get_options() const;

  private:
    std::shared_ptr<impl::ChannelsOutputImpl> impl_;
};

}  // namespace talvoren
