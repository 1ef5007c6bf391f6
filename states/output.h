#pragma once

#include <cstdint>

#include "states/archive_fwd.h"
#include "states/ranged_value.h"

namespace talvoren::states {

struct FalseColors {
    bool available = true;
    bool enabled = false;
    bool scale_enabled = true;  // show the false-colour scale

    bool operator==(const FalseColors&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

struct ClippingColors {
    bool available = true;
    bool enabled = false;
    // Thresholds under and over which pixels are marked; not saved.
    float low = 5.0f / 255.0f;
    float high = 250.0f / 255.0f;

    bool operator==(const ClippingColors&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// Viewing aids and the final blend of the processed image over the unprocessed input.
struct Output {
    bool available = true;
    bool space_active = true;  // the output colour transform is applied
    FalseColors false_colors;
    ClippingColors clipping_colors;
    RangedValue opacity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};

    bool operator==(const Output&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// Which effects an export to the sibling tools takes along; saved flat under dotted keys.
struct Export {
    struct Options {
        std::int32_t resolution = 1;

        bool operator==(const Options&) const = default;
    };

    struct Enabled {
        bool grain = false;
        bool bloom = false;
        bool halation = false;
        bool vignette = false;
        bool film_damage = false;
        bool auto_expand = false;
        bool film_breath = false;
        bool gate_weave = false;
        bool overscan = false;
        bool camera_profile = true;
        bool film_compression = true;
        bool developer = true;

        bool operator==(const Enabled&) const = default;
    };

    Options options;
    Enabled enabled;

    bool operator==(const Export&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

// Per-channel blur; never saved.
struct Blur {
    bool available = false;
    bool enabled = false;
    bool legacy = false;
    bool gang = true;
    RangedValue red_radius{4.0f, 0.0f, 120.0f, 0.0f, 1.0f};
    RangedValue green_radius{4.0f, 0.0f, 120.0f, 0.0f, 1.0f};
    RangedValue blue_radius{4.0f, 0.0f, 120.0f, 0.0f, 1.0f};

    bool operator==(const Blur&) const = default;
};

// Draws a colour chart; never saved.
struct ColorChecker {
    bool available = false;
    bool enabled = false;
    std::int32_t chart = 0;  // index into color_chart_labels

    bool operator==(const ColorChecker&) const = default;
};

}  // namespace talvoren::states
