#pragma once

#include <cstdint>

#include "states/archive_fwd.h"
#include "states/mask_view.h"
#include "states/ranged_value.h"

namespace talvoren::states {

struct Halation {
    // Brightness limits of the glow source.
    struct Threshold {
        RangedValue threshold{80.0f, 0.0f, 100.0f, 0.0f, 1.0f};
        RangedValue low{0.0f, 0.0f, 100.0f, 0.0f, 0.95f};    // source limiter
        RangedValue high{80.0f, 0.0f, 100.0f, 0.05f, 1.0f};  // background gain

        bool operator==(const Threshold&) const = default;

        template <class Archive>
        void serialize(Archive& archive);
    };

    bool available = true;
    bool enabled = false;
    float basic_size = 1080.0f;  // frame height in pixels the sizes refer to
    MaskView mask_view;
    Threshold exposure;
    RangedValue local_diffusion{15.0f, 0.0f, 100.0f, 0.0f, 16.0f};
    RangedValue hue{50.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    RangedValue power{40.0f, 0.0f, 100.0f, -0.5f, 2.0f};
    RangedValue smoothness{0.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    RangedValue blue_compensation{0.0f, 0.0f, 100.0f, 0.0f, 1.0f};
    RangedValue global_diffusion{15.0f, 0.0f, 100.0f, 0.0f, 1.5f};
    RangedValue opacity{80.0f, 0.0f, 100.0f, 0.0f, 1.0f};

    bool operator==(const Halation&) const = default;

    // "smoothness" came with version 2 and is saved last; a version-1 document keeps the
    // record's own.
    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace talvoren::states
