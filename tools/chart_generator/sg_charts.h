#pragma once

#include <vector>

// The patches of the two larger colour charts in hundredths of a unit (L*, a*, b*), so every
// value is a decimal with two places.

namespace talvoren::chart_generator {

struct Lab {
    int l;
    int a;
    int b;

    bool operator==(const Lab&) const = default;
};

using Chart = std::vector<std::vector<Lab>>;

inline constexpr int sg96_rows = 8;
inline constexpr int sg96_patches = 12;
inline constexpr int sg140_rows = 10;
inline constexpr int sg140_patches = 14;

// The farthest an inner patch of the larger chart lies from the smaller chart's patch of the
// same colour (CIE76 distance, hundredths).
inline constexpr double inner_distance_limit = 563.0;

// 8 rows of 12 colour and neutral patches.
Chart make_sg96();
// 10 rows of 14: a frame of white, grey and black patches around the colours of `sg96`, each
// drawn again close to its patch there.
Chart make_sg140(const Chart& sg96);

}  // namespace talvoren::chart_generator
