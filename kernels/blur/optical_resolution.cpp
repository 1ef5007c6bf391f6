/*
 * Supplies UnaryKernel with piecewise-quadratic weights, one radius per channel. The three
 * constructors chain into the first, which packs the radii into the user data; the base
 * constructor then calls deresolution_channel_weights for every channel and direction. The weights
 * are therefore ready before any texture is set.
 */
#include "kernels/blur/optical_resolution.h"

#include "kernels/blur/fast_blur_weights.h"

namespace talvoren {

namespace {

UnaryKernel::Options deresolution_options(const DeresolutionOptions& deresolution, int edge_mode) {
    UnaryKernel::Options options;
    // Rows and columns share the generator, which makes the softening the same along both axes.
    options.row_generator = deresolution_channel_weights;
    options.column_generator = deresolution_channel_weights;
    options.user_data = deresolution;
    options.gain = 1.0f;
    options.edge_mode = edge_mode;
    return options;
}

}  // namespace

float deresolution_channel_weights(int channel, std::vector<float>& weights,
                                   const std::any& user_data) {
    weights.clear();
    if (!user_data.has_value()) {
        return 1.0f;
    }
    // The reference form of any_cast throws on a wrong type, so a mismatch surfaces already while
    // the weights are computed.
    const auto& options = std::any_cast<const DeresolutionOptions&>(user_data);
    // The radius is used as the width of the quadratic, so a radius of 3 gives 15 taps. A radius
    // of 0 still gives one weight, so the channel counts as present and goes through both passes.
    // The scale stays at 1: a larger radius lengthens the kernel and never shrinks the channel.
    weights = quadratic_weights(options.radius.at(static_cast<std::size_t>(channel)));
    return 1.0f;
}

OpticalResolution::OpticalResolution(const void* command_queue, const Texture& source,
                                     const Texture& destination, const DeresolutionOptions& options,
                                     const ChannelOptions& channel_options, int edge_mode,
                                     bool wait_until_completed, const std::string& library_path)
    : UnaryKernel(command_queue, source, destination, deresolution_options(options, edge_mode),
                  channel_options, wait_until_completed, library_path) {}

OpticalResolution::OpticalResolution(const void* command_queue, const std::array<float, 4>& radius,
                                     const ChannelOptions& channel_options, int edge_mode,
                                     bool wait_until_completed, const std::string& library_path)
    : OpticalResolution(command_queue, nullptr, nullptr, DeresolutionOptions{radius},
                        channel_options, edge_mode, wait_until_completed, library_path) {}

OpticalResolution::OpticalResolution(const void* command_queue, float radius,
                                     const ChannelOptions& channel_options, int edge_mode,
                                     bool wait_until_completed, const std::string& library_path)
    : OpticalResolution(command_queue, {radius, radius, radius, 0.0f}, channel_options, edge_mode,
                        wait_until_completed, library_path) {}

}  // namespace talvoren
