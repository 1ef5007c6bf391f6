/*
 * Computes the size a gate image or strip is scaled to, rounding down to whole pixels.
 */
#include "kernels/overscan/gate_fit_size.h"

#include <cmath>

namespace talvoren {

TextureDesc gate_fit_size(const OverscanBundleDefinition& definition,
                          const states::Overscan& overscan, const TextureDesc& target,
                          const TextureDesc& source, bool fit_by_height) {
    TextureDesc fitted = source;
    const float target_width = static_cast<float>(target.width);
    const float target_height = static_cast<float>(target.height);
    const float source_width = static_cast<float>(source.width);
    const float source_height = static_cast<float>(source.height);
    if (fit_by_height) {
        // A 400 x 2000 strip for a target height of 1000 becomes 0.5 x 400 = 200 pixels wide.
        fitted.width =
            static_cast<std::uint64_t>(std::floor((target_height / source_height) * source_width));
        fitted.height = target.height;
        return fitted;
    }
    const float e = remap_gate_scale(definition, overscan.scale, target.width, target.height,
                                     source.width, source.height);
    // Both sides carry the factor e, which keeps the aspect. A 1000 x 800 image for a target width
    // of 2000 with e = 1.5 becomes 3000 x 2400.
    fitted.height =
        static_cast<std::uint64_t>(std::floor((target_width / source_width) * source_height * e));
    fitted.width = static_cast<std::uint64_t>(std::floor(e * target_width));
    return fitted;
}

}  // namespace talvoren
