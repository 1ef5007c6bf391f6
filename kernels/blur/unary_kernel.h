#pragma once

#include <any>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "kernels/core/channel_options.h"
#include "kernels/core/channels_input.h"
#include "kernels/core/channels_output.h"
#include "kernels/core/pass_kernel.h"

namespace talvoren {

class UnaryKernel;

namespace impl {

struct UnaryChannelWeights {
    std::shared_ptr<MemoryHolder> row_weights;
    int row_count = 0;
    std::shared_ptr<MemoryHolder> column_weights;
    int column_count = 0;
    std::array<float, 2> scale{1.0f, 1.0f};  // row, column
    bool row_present = false;
};

struct UnaryKernelImpl;

}  // namespace impl

// The separable convolution of the framework: splits the source into one-channel buffers, runs
// a horizontal and a vertical pass per channel with that channel's own weights, and merges the
// channels into the destination. Subclasses choose the weight generators.
class UnaryKernel : public PassKernel {
  public:
    // Fills the vector with a full, odd, centred kernel for the channel and returns the scale
    // at which that channel is processed; an empty vector leaves the channel unconvolved.
    using Generator =
        std::function<float(int channel, std::vector<float>& weights, const std::any& user_data)>;

    struct Options {
        Generator row_generator;
        Generator column_generator;
        std::any user_data;
        float gain = 1.0f;  // multiplied into every weight before upload
        int edge_mode = 0;  // see kernel_convolve_horizontal
    };

    // The arguments of both passes.
    struct Args {
        enum : std::size_t { input, output, width, height, weights, count, edge_mode, channel };
    };

    UnaryKernel(const void* command_queue, const Texture& source, const Texture& destination,
                const Options& options, const ChannelOptions& channel_options,
                bool wait_until_completed, const std::string& library_path);
    ~UnaryKernel() override;

    using PassKernel::process;
    // Without a source or a destination nothing is launched.
    void process() override;

    virtual void set_options(const Options& options);
    virtual const Options& get_options() const;
    virtual const Options& get_options();
    virtual void set_user_data(const std::any& user_data);

    void set_channel_options(const ChannelOptions& channel_options);

  private:
    void compute_weights();

    std::shared_ptr<impl::UnaryKernelImpl> impl_;
};

namespace impl {

struct UnaryKernelImpl {
    talvoren::UnaryKernel* kernel = nullptr;
    talvoren::UnaryKernel::Options options;
    ChannelOptions channel_options;
    std::array<UnaryChannelWeights, 4> channels;
    std::shared_ptr<ChannelsInput> split;
    std::shared_ptr<ChannelsOutput> merge;
    std::array<std::shared_ptr<MemoryHolder>, 4> intermediate;
    std::string library_path;
    std::unique_ptr<Function> horizontal;
    std::unique_ptr<Function> vertical;
};

}  // namespace impl

}  // namespace talvoren
