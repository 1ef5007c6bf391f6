#pragma once

#include <cstdint>

#include "states/archive_fwd.h"
#include "states/ranged_value.h"

namespace talvoren::states {

// A grain setting with a slider range and no remap range; all three fields are saved.
struct SliderValue {
    float value = 0.0f;
    float min = 0.0f;
    float max = 100.0f;

    bool operator==(const SliderValue&) const = default;

    void save(cereal::JSONOutputArchive& archive) const;
    // Throws when a key is missing, is not a number, or min equals max.
    void load(cereal::JSONInputArchive& archive);
};

// Film grain (`type` 0) or scan grain (any other type).
struct Grain {
    struct CanvasSize {
        float width = 5200.0f;
        float height = 3100.0f;

        bool operator==(const CanvasSize&) const = default;

        template <class Archive>
        void serialize(Archive& archive);
    };

    bool available = true;
    bool enabled = true;
    CanvasSize canvas_size;
    // Only the value is taken from a document; the ranges stay the factory ones.
    RangedValue scale{1.0f, 1.0f, 48.0f, 1.0f, 2.5f};
    SliderValue amount{20.0f, 0.0f, 100.0f};
    SliderValue shadows{50.0f, 0.0f, 100.0f};
    SliderValue midtones{75.0f, 0.0f, 100.0f};
    SliderValue highlights{50.0f, 0.0f, 100.0f};
    SliderValue color{50.0f, 0.0f, 100.0f};
    // The slider runs from 100 down to 0; only the value is taken from a document.
    RangedValue resolution_factor{75.0f, 100.0f, 0.0f, 0.1f, 16.0f};
    float cluster_size = 1.6f;
    float rotation = 1.0f;
    bool is_colored = true;
    bool is_clustered = true;
    std::int32_t resolution_type = 0;  // perforation_mode_values
    std::int32_t type = 0;

    bool operator==(const Grain&) const = default;

    void save(cereal::JSONOutputArchive& archive, std::uint32_t version) const;
    // Starts over from the defaults, `available` included, then reads the document.
    void load(cereal::JSONInputArchive& archive, std::uint32_t version);
};

}  // namespace talvoren::states
