#pragma once

#include <any>
#include <array>
#include <vector>

#include "kernels/blur/unary_kernel.h"

namespace talvoren {

struct GaussianBlurOptions {
    std::array<float, 4> radius{};  // per channel R, G, B, A
    float accuracy = 0.001f;
};

// Fills weights with the Gaussian kernel of the channel's radius and returns the scale the
// channel is processed at: radii above 17 are halved until they are not, halving the scale.
// No weights for a radius of 0 or without GaussianBlurOptions in the user data.
float gaussian_channel_weights(int channel, std::vector<float>& weights, const std::any& user_data);

// A per-channel Gaussian blur.
class GaussianBlur : public UnaryKernel {
  public:
    GaussianBlur(const void* command_queue, const Texture& source, const Texture& destination,
                 const std::array<float, 4>& radius, const ChannelOptions& channel_options,
                 int edge_mode, float accuracy, bool wait_until_completed,
                 const std::string& library_path);
    // Radius (r, r, r, 0): alpha is not blurred.
    GaussianBlur(const void* command_queue, const Texture& source, const Texture& destination,
                 float radius, const ChannelOptions& channel_options, int edge_mode, float accuracy,
                 bool wait_until_completed, const std::string& library_path);

    void set_radius(const std::array<float, 4>& radius);
};

}  // namespace talvoren
