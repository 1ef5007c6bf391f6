#pragma once

#include <cstdint>

#include "states/archive_fwd.h"
#include "states/mask_view.h"
#include "states/ranged_value.h"

namespace talvoren::states {

// Every setting of the film-bloom effect. The defaults are also the slider defaults and ranges
// that the bloom parameter context publishes to the host.
struct Bloom {
    // The edge map the emitted glow is blended with before the final blur.
    struct EdgesMask {
        float edge_radius = 5.0f;
        float edge_width = 4.0f;
        float edge_strength = 2.0f;
        // "Details": the pre-blur radius of the edge detector is (1 - remapped) * 15 + 1.
        RangedValue details_radius{50.0f, 0.0f, 100.0f, 0.0f, 1.0f};

        bool operator==(const EdgesMask&) const = default;

        template <class Archive>
        void serialize(Archive& archive);
    };

    // "Highlights": the emitter threshold is 0.5 + 0.5 * (1 - (upper_value - min) / (max - min)).
    struct Thresholds {
        float upper_value = 80.0f;
        float min = 0.0f;
        float max = 100.0f;

        bool operator==(const Thresholds&) const = default;

        void save(cereal::JSONOutputArchive& archive) const;
        // Throws when a key is missing, is not a number, or min equals max.
        void load(cereal::JSONInputArchive& archive);
    };

    struct InverseMask {
        // Times the emitter blur radius.
        float edge_radius = 32.0f;

        bool operator==(const InverseMask&) const = default;

        template <class Archive>
        void serialize(Archive& archive);
    };

    struct Emitter {
        Thresholds thresholds;
        // "Diffusion": emitter blur radius remapped * 12, final glow blur radius remapped * 36.
        RangedValue diffusion_amount{70.0f, 0.0f, 100.0f, 0.0f, 1.0f};
        // "Amplify": the emitter brightness; the only setting here that maps beyond 1.
        RangedValue brightness_amplify{50.0f, 0.0f, 100.0f, 0.0f, 1.1f};
        InverseMask inverse_mask;

        bool operator==(const Emitter&) const = default;

        template <class Archive>
        void serialize(Archive& archive);
    };

    bool available = true;
    bool enabled = false;
    // Working height: the pass scales the frame by min(basic_size / height, 1).
    float basic_size = 1080.0f;
    MaskView mask_view;
    RangedValue lights_mask_level{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};  // "Save Lights"
    EdgesMask edges_mask;
    Emitter bloom;
    RangedValue falloff{30.0f, 0.0f, 100.0f, 0.0f, 1.0f};  // "Source Limiter"
    RangedValue saturation{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    RangedValue impact{60.0f, 0.0f, 100.0f, 0.0f, 1.0f};

    bool operator==(const Bloom&) const = default;

    // No key depends on the version.
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace talvoren::states
