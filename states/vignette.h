#pragma once

#include <cstdint>

#include "states/archive_fwd.h"
#include "states/mask_view.h"
#include "states/ranged_value.h"

namespace talvoren::states {

struct Vignette {
    // The two radii of the fall-off, saved by position as "value0" and "value1".
    struct Gradient {
        RangedValue inner{50.0f, 0.0f, 100.0f, 0.0f, 1.0f};
        RangedValue outer{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};

        bool operator==(const Gradient&) const = default;

        template <class Archive>
        void serialize(Archive& archive);
    };

    struct Center {
        // The normalised centre, saved by position as "value0" and "value1".
        struct Coord {
            float x = 0.0f;
            float y = 0.0f;

            bool operator==(const Coord&) const = default;

            template <class Archive>
            void serialize(Archive& archive);
        };

        Coord coord;
        bool in_progress = false;  // the position overlay is being dragged

        bool operator==(const Center&) const = default;

        template <class Archive>
        void serialize(Archive& archive);
    };

    bool available = true;
    bool enabled = false;
    MaskView mask_view;
    Gradient gradient;
    RangedValue exposure{-0.25f, -2.0f, 2.0f, 0.0f, 1.0f};  // darkening in EV
    Center position;
    RangedValue ratio{0.0f, -100.0f, 100.0f, 0.0f, 1.0f};  // aspect of the shape
    RangedValue opacity{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};

    bool operator==(const Vignette&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace talvoren::states
