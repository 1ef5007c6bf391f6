#pragma once

#include <array>
#include <cstdint>

#include "kernels/core/channel_options.h"
#include "states/halation.h"

namespace talvoren {

// Everything the halation pass derives from its record, in one place. Values are remapped, not
// inverted, unless noted.
struct HalationSettings {
    float low = 0.0f;        // "Source Limiter": where the highlight mask starts
    float high = 0.0f;       // "Background Gain": where it is full
    float threshold = 0.0f;  // the frame level from which highlights keep their own light
    float smoothness = 0.0f;
    float power = 0.0f;  // "Amplify"
    // 1 / (power - the power's output minimum + 1): the inverse of the glow's gain.
    float inverse_power = 0.0f;
    float blue_compensation = 0.0f;
    float global_diffusion = 0.0f;
    float opacity = 0.0f;
    bool mask_view = false;
    // Window of the dilation of the highlight mask: floor((1 - high) x 3) + 4.
    std::uint64_t dilation_size = 0;
};

HalationSettings halation_settings(const states::Halation& halation);

// The scale of the working image for a source `height` pixels high: basic_size / height, never
// above 1. A basic_size of 0, negative or not a number means no reduction.
float halation_working_scale(float basic_size, float height);

// The blur radii of the red and green spread, for a working image `working_height` pixels high:
// red = local diffusion x (smoothness / 3 + 1) x working_height / basic_size + global diffusion
// x 0.7734, green = red x hue. A basic_size of 0, negative or not a number takes the working
// image as the size the radii refer to.
struct HalationRadii {
    float red = 0.0f;
    float green = 0.0f;
};
HalationRadii halation_radii(const states::Halation& halation, float working_height);

// The channel options of the spread blurs: red and green blurred in a log encoding whose
// strength rises with Amplify (first pass) or stays fixed (second pass), so a bright source
// spreads a soft tail instead of a hard disc; blue and alpha are not encoded.
ChannelOptions halation_first_blur_options(float power);
ChannelOptions halation_second_blur_options();

}  // namespace talvoren
