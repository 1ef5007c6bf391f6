/*
 * Convolves the channels of a texture separately, each with its own row and column weights and at
 * its own scale. Weights are computed on construction and whenever the options or user data
 * change, and kept in impl_ between frames. process() splits the source into one buffer per
 * channel, runs the horizontal and then the vertical pass on each, and merges the buffers into the
 * destination. The splitter, the merger and the spare buffers last for a single call.
 */
#include "kernels/blur/unary_kernel.h"

#include <utility>

namespace talvoren {

namespace {

constexpr std::uint32_t weight_memory_flags = 8;

// Uploads the generator's weights for one channel; returns the scale it gives, 1 without.
float upload(const UnaryKernel::Generator& generator, const UnaryKernel::Options& options,
             int channel, const void* command_queue, std::shared_ptr<MemoryHolder>& buffer,
             int& count, bool& present) {
    // Old weights are dropped first, so a channel that gets none now cannot be convolved with
    // those of earlier options.
    buffer.reset();
    count = 0;
    // This path leaves present as it was; a generator that has run decides it below.
    if (!generator || !options.user_data.has_value()) {
        return 1.0f;
    }
    std::vector<float> weights;
    const float scale = generator(channel, weights, options.user_data);
    count = static_cast<int>(weights.size());
    // Empty weights mean that the channel needs no blur. The generator's scale is ignored and 1
    // returned, so the channel is not resized for nothing.
    if (weights.empty()) {
        present = false;
        return 1.0f;
    }
    // The gain goes into the row weights and the column weights alike, so a channel that takes
    // both passes is multiplied by its square: a gain of 2 brightens it 4 times.
    for (float& weight : weights) {
        weight *= options.gain;
    }
    buffer = MemoryHolder::Make(command_queue, weights.data(), weights.size() * sizeof(float),
                                weight_memory_flags);
    present = true;
    return scale;
}

void run_pass(Function& pass, const std::shared_ptr<MemoryHolder>& input,
              const std::shared_ptr<MemoryHolder>& output, std::uint64_t width,
              std::uint64_t height, const std::shared_ptr<MemoryHolder>& weights, int count,
              int edge_mode, int channel) {
    // Channels travel as plain buffers, which carry no dimensions, so width and height are passed
    // as arguments as well as setting the grid.
    pass.execute([&](CommandEncoder& encoder) {
        encoder.set(input, UnaryKernel::Args::input);
        encoder.set(output, UnaryKernel::Args::output);
        encoder.set(static_cast<int>(width), UnaryKernel::Args::width);
        encoder.set(static_cast<int>(height), UnaryKernel::Args::height);
        encoder.set(weights, UnaryKernel::Args::weights);
        encoder.set(count, UnaryKernel::Args::count);
        encoder.set(edge_mode, UnaryKernel::Args::edge_mode);
        encoder.set(channel, UnaryKernel::Args::channel);
        return CommandEncoder::Size{width, height, 1};
    });
}

}  // namespace

UnaryKernel::UnaryKernel(const void* command_queue, const Texture& source,
                         const Texture& destination, const Options& options,
                         const ChannelOptions& channel_options, bool wait_until_completed,
                         const std::string& library_path)
    : PassKernel(command_queue, source, destination, wait_until_completed, library_path),
      impl_(std::make_shared<impl::UnaryKernelImpl>()) {
    impl_->kernel = this;
    impl_->options = options;
    impl_->channel_options = channel_options;
    impl_->library_path = library_path;
    impl_->horizontal = std::make_unique<Function>(command_queue, "kernel_convolve_horizontal",
                                                   wait_until_completed, library_path);
    impl_->vertical = std::make_unique<Function>(command_queue, "kernel_convolve_vertical",
                                                 wait_until_completed, library_path);
    // Has to come last, since it reads the options stored above.
    compute_weights();
}

UnaryKernel::~UnaryKernel() = default;

// Fills weights, counts and scales for the four channels, with scale[0] for the rows and scale[1]
// for the columns. Whether a channel is enabled in process() depends on its row weights alone; the
// column's flag is discarded.
void UnaryKernel::compute_weights() {
    for (int i = 0; i < 4; ++i) {
        impl::UnaryChannelWeights& channel = impl_->channels[static_cast<std::size_t>(i)];
        channel.scale[0] =
            upload(impl_->options.row_generator, impl_->options, i, get_command_queue(),
                   channel.row_weights, channel.row_count, channel.row_present);
        bool unused_present = false;
        channel.scale[1] =
            upload(impl_->options.column_generator, impl_->options, i, get_command_queue(),
                   channel.column_weights, channel.column_count, unused_present);
    }
}

void UnaryKernel::process() {
    const Texture& source = get_source();
    const Texture& destination = get_destination();
    // A missing texture is not an error here: nothing is drawn and nothing is thrown.
    if (!source || !destination) {
        return;
    }
    std::array<ChannelsDesc::Scale, 4> scales{};
    std::array<std::uint8_t, 4> enabled{};
    for (std::size_t i = 0; i < 4; ++i) {
        scales[i] = {impl_->channels[i].scale[0], impl_->channels[i].scale[1]};
        enabled[i] = impl_->channels[i].row_present ? 1 : 0;
    }
    // Built anew for each call, so they pick up the current textures, channel options and scales.
    // The merger gets the inverted channel options to undo the splitter's mapping.
    impl_->split =
        std::make_shared<ChannelsInput>(get_command_queue(), source, impl_->channel_options, scales,
                                        enabled, get_wait_until_completed(), get_library_path());
    impl_->merge = std::make_shared<ChannelsOutput>(get_command_queue(), destination, nullptr,
                                                    impl_->channel_options.inverted(),
                                                    get_wait_until_completed(), get_library_path());

    // The split has to run before the merger is given its holder, as the passes below work on the
    // buffers it fills.
    impl_->split->process();
    const std::shared_ptr<ChannelsHolder>& holder = impl_->split->get_holder();
    // The qualified name calls the base class's set_source directly, without virtual dispatch.
    impl_->merge->Kernel::set_source(source);
    impl_->merge->set_holder(holder);
    for (std::size_t i = 0; i < holder->size(); ++i) {
        const std::shared_ptr<MemoryHolder>& channel = holder->get_channel(i);
        // Sized per channel, because channels at different scales have buffers of different
        // lengths. A channel without a buffer gets no spare either and is skipped below.
        impl_->intermediate[i] =
            channel ? MemoryHolder::Make(get_command_queue(), nullptr, channel->get_length(),
                                         weight_memory_flags)
                    : nullptr;
    }

    for (std::size_t i = 0; i < holder->size(); ++i) {
        const impl::UnaryChannelWeights& weights = impl_->channels[i];
        if (!holder->get_channel(i) || !impl_->intermediate[i]) {
            continue;
        }
        const std::uint64_t width = holder->get_width(i);
        const std::uint64_t height = holder->get_height(i);
        const int index = static_cast<int>(i);
        // Each pass reads one buffer and writes the other; the result goes back to the holder.
        std::shared_ptr<MemoryHolder>* current = &holder->get_channel(i);
        // Both are pointers to the owning shared pointers, so swapping them changes roles without
        // moving any samples or ownership.
        std::shared_ptr<MemoryHolder>* spare = &impl_->intermediate[i];
        if (weights.row_weights) {
            run_pass(*impl_->horizontal, *current, *spare, width, height, weights.row_weights,
                     weights.row_count, impl_->options.edge_mode, index);
            std::swap(current, spare);
        }
        if (weights.column_weights) {
            run_pass(*impl_->vertical, *current, *spare, width, height, weights.column_weights,
                     weights.column_count, impl_->options.edge_mode, index);
            std::swap(current, spare);
        }
        // After two passes the roles have swapped twice and the result already lies in the holder;
        // after none it never left. After a single pass it lies in the spare buffer, so the two
        // owners trade buffers and the merger finds the result in the holder.
        if (current != &holder->get_channel(i)) {
            holder->get_channel(i).swap(impl_->intermediate[i]);
        }
    }

    // The spare buffers are no longer needed once the results are in the holder, so this object
    // lets go of them before the merge.
    impl_->intermediate = {};
    impl_->merge->process();
    impl_->merge.reset();
    impl_->split.reset();
}

// Recomputes the weights of all four channels at once, so the next process() uses them.
void UnaryKernel::set_options(const Options& options) {
    impl_->options = options;
    compute_weights();
}

// Both overloads return a read-only reference. To change an option, copy the struct, edit it and
// pass it to set_options, or the weights would not follow.
const UnaryKernel::Options& UnaryKernel::get_options() const {
    return impl_->options;
}

const UnaryKernel::Options& UnaryKernel::get_options() {
    return impl_->options;
}

void UnaryKernel::set_user_data(const std::any& user_data) {
    impl_->options.user_data = user_data;
    compute_weights();
}

// No weights are recomputed, since they do not depend on these options; process() reads them
// afresh when it builds the splitter and merger.
void UnaryKernel::set_channel_options(const ChannelOptions& channel_options) {
    impl_->channel_options = channel_options;
}

}  // namespace talvoren
