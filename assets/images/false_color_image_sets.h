#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace talvoren {

// One entry of a resolution-indexed image set: its resolution class, name and PNG bytes.
struct ResolutionImage {
    int resolution;
    std::string_view name;
    std::span<const std::uint8_t> bytes;
};

// The false-colour view's two sets, entries for resolutions 0, 1 and 2 (1k, 4k, 8k); the three
// entries of a set hold one and the same embedded file.
std::span<const ResolutionImage> false_color_gradient_set();
std::span<const ResolutionImage> false_color_scale_set();

}  // namespace talvoren
