/*
 * Derives the numbers of the halation pass from its record: kernel levels, the working scale, blur
 * radii and blur channel options. The functions keep no state, so equal records give equal
 * results.
 */
#include "kernels/halation/halation_settings.h"

#include <algorithm>
#include <cmath>

namespace talvoren {
namespace {

// The share of global diffusion in the spread radius.
constexpr float global_radius_factor = 0.7734f;

// NaN fails the first comparison and infinity the second test.
bool usable_size(float basic_size) {
    return basic_size > 0.0f && std::isfinite(basic_size);
}

ChannelOptions blur_options(const std::array<float, 4>& strength) {
    ChannelOptions options;
    options.mode = 0;
    options.first_value = strength;
    options.second_value = {1.0f, 1.0f, 1.0f, 0.0f};
    options.per_channel_integer = {1, 1, 0, 0};
    options.integer = 0;
    options.per_channel_flag = true;
    options.second_flag = true;
    return options;
}

}  // namespace

HalationSettings halation_settings(const states::Halation& halation) {
    HalationSettings settings;
    settings.low = range_remap(halation.exposure.low);
    settings.high = range_remap(halation.exposure.high);
    settings.threshold = range_remap(halation.exposure.threshold);
    settings.smoothness = range_remap(halation.smoothness);
    settings.power = range_remap(halation.power);
    // Power at its output minimum gives 1; one unit above it gives 0.5.
    settings.inverse_power = 1.0f / (settings.power - halation.power.remap_min + 1.0f);
    settings.blue_compensation = range_remap(halation.blue_compensation);
    settings.global_diffusion = range_remap(halation.global_diffusion);
    settings.opacity = range_remap(halation.opacity);
    settings.mask_view = halation.mask_view.mode;
    // A "high" far above its range (or NaN) would make the window negative: no dilation then.
    const float dilation = std::floor((1.0f - settings.high) * 3.0f) + 4.0f;
    // A high of 0.5 gives floor(1.5) + 4 = 5; a high of 3 gives -2 and so 0. The test also catches
    // NaN and keeps a negative float out of the unsigned cast, which would be undefined.
    settings.dilation_size = dilation > 0.0f ? static_cast<std::uint64_t>(dilation) : 0;
    return settings;
}

float halation_working_scale(float basic_size, float height) {
    if (!usable_size(basic_size)) {
        return 1.0f;
    }
    const float scale = basic_size / height;
    // A height of 0 gives infinity, which the minimum turns into 1.
    return std::isnan(scale) ? 1.0f : std::min(scale, 1.0f);
}

HalationRadii halation_radii(const states::Halation& halation, float working_height) {
    // A 540-pixel source with a basic_size of 1080 is not enlarged, so a = 0.5 and local diffusion
    // covers the same share of the frame.
    const float a = usable_size(halation.basic_size) ? working_height / halation.basic_size : 1.0f;
    HalationRadii radii;
    // Only the local part follows a. Remapped values of local 6, smoothness 1.5 and global 10 with
    // a = 0.5 give 6 x 1.5 x 0.5 + 7.734 = 12.234.
    radii.red = range_remap(halation.local_diffusion) *
                    (range_remap(halation.smoothness) / 3.0f + 1.0f) * a +
                range_remap(halation.global_diffusion) * global_radius_factor;
    radii.green = radii.red * range_remap(halation.hue);
    return radii;
}

ChannelOptions halation_first_blur_options(float power) {
    // Power 1 doubles red to 12.7 and green to 8.7; blue stays at 4.
    return blur_options({6.35f * (power + 1.0f), 4.35f * (power + 1.0f), 4.0f, 0.0f});
}

ChannelOptions halation_second_blur_options() {
    return blur_options({3.35f, 2.35f, 1.0f, 0.0f});
}

}  // namespace talvoren
