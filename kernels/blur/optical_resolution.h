#pragma once

#include <any>
#include <array>
#include <vector>

#include "kernels/blur/unary_kernel.h"

namespace talvoren {

struct DeresolutionOptions {
    std::array<float, 4> radius{};  // per channel R, G, B, A, in pixels
};

// Fills weights with the piecewise-quadratic kernel of the channel's radius (the single weight
// 1 for a radius of 0) and returns 1; no weights without a value in the user data. Throws
// std::bad_any_cast for user data of another type.
float deresolution_channel_weights(int channel, std::vector<float>& weights,
                                   const std::any& user_data);

// Softens each channel with the quadratic weights before grain is laid on.
class OpticalResolution : public UnaryKernel {
  public:
    OpticalResolution(const void* command_queue, const Texture& source, const Texture& destination,
                      const DeresolutionOptions& options, const ChannelOptions& channel_options,
                      int edge_mode, bool wait_until_completed, const std::string& library_path);
    // No textures: the caller hands them to process(source, destination).
    OpticalResolution(const void* command_queue, const std::array<float, 4>& radius,
                      const ChannelOptions& channel_options, int edge_mode,
                      bool wait_until_completed, const std::string& library_path);
    // Radius (r, r, r, 0).
    OpticalResolution(const void* command_queue, float radius,
                      const ChannelOptions& channel_options, int edge_mode,
                      bool wait_until_completed, const std::string& library_path);
};

}  // namespace talvoren
