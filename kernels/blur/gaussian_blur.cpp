/*
 * Supplies UnaryKernel with Gaussian weights that can differ by channel. The constructors pack
 * radius and accuracy into the options' user data, and UnaryKernel calls gaussian_channel_weights
 * back for every channel and direction. set_radius goes through set_options, so the weights are
 * rebuilt at once and not during process().
 */
#include "kernels/blur/gaussian_blur.h"

#include <algorithm>
#include <cmath>

#include "kernels/blur/fast_blur_weights.h"

namespace talvoren {

namespace {

constexpr float max_radius = 17.0f;

UnaryKernel::Options gaussian_options(const std::array<float, 4>& radius, float accuracy,
                                      int edge_mode) {
    UnaryKernel::Options options;
    // One generator serves both directions, so a channel spreads equally along x and y.
    options.row_generator = gaussian_channel_weights;
    options.column_generator = gaussian_channel_weights;
    options.user_data = GaussianBlurOptions{radius, accuracy};
    options.gain = 1.0f;
    options.edge_mode = edge_mode;
    return options;
}

}  // namespace

float gaussian_channel_weights(int channel, std::vector<float>& weights,
                               const std::any& user_data) {
    weights.clear();
    // The pointer form of any_cast yields null for a missing or different type instead of
    // throwing, and the channel is then left without weights.
    const auto* options = std::any_cast<GaussianBlurOptions>(&user_data);
    if (!options) {
        return 1.0f;
    }
    float r = options->radius.at(static_cast<std::size_t>(channel));
    if (r == 0.0f) {
        return 1.0f;
    }
    float step = 1.0f;
    // The kernel stays short because large radii are applied to a smaller channel. A radius of 40
    // becomes 20 and then 10, so step is 4, sigma is 5 and the returned scale is 0.25; a radius of
    // exactly 17 is not halved.
    while (r > max_radius) {
        step += step;
        r *= 0.5f;
    }
    const float sigma = r * 0.5f;
    // accuracy must be above 0 and at most 1 to keep the root real and finite; a smaller value
    // asks for more taps. With sigma 5 and accuracy 0.001, c1 is 20 and c2 is 23, so 23 taps are
    // used. Setting the lowest bit makes the count odd, which gives the kernel a middle tap.
    const int c1 =
        static_cast<int>(std::ceil(std::sqrt(-2.0f * std::log(options->accuracy)) * sigma)) + 1;
    const int c2 = static_cast<int>(std::ceil(sigma + 1.0f)) * 4 - 1;
    int count = std::max(c1, c2) | 1;
    if (count < 4) {
        count = 3;
    }
    weights = gaussian_weights(count, sigma);
    return 1.0f / step;
}

GaussianBlur::GaussianBlur(const void* command_queue, const Texture& source,
                           const Texture& destination, const std::array<float, 4>& radius,
                           const ChannelOptions& channel_options, int edge_mode, float accuracy,
                           bool wait_until_completed, const std::string& library_path)
    : UnaryKernel(command_queue, source, destination, gaussian_options(radius, accuracy, edge_mode),
                  channel_options, wait_until_completed, library_path) {}

GaussianBlur::GaussianBlur(const void* command_queue, const Texture& source,
                           const Texture& destination, float radius,
                           const ChannelOptions& channel_options, int edge_mode, float accuracy,
                           bool wait_until_completed, const std::string& library_path)
    : GaussianBlur(command_queue, source, destination, {radius, radius, radius, 0.0f},
                   channel_options, edge_mode, accuracy, wait_until_completed, library_path) {}

void GaussianBlur::set_radius(const std::array<float, 4>& radius) {
    // Works on a copy so that accuracy, edge mode and generators survive the change. The blur
    // settings are copied out as well, because current points into the user_data that is replaced
    // below.
    Options options = get_options();
    const auto* current = std::any_cast<GaussianBlurOptions>(&options.user_data);
    GaussianBlurOptions blur = current ? *current : GaussianBlurOptions{};
    blur.radius = radius;
    options.user_data = blur;
    set_options(options);
}

}  // namespace talvoren
