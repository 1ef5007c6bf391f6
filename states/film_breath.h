#pragma once

#include <cstdint>

#include "states/archive_fwd.h"
#include "states/ranged_value.h"
#include "states/time_curve.h"

namespace talvoren::states {

// The breathing of film: random variation over frames of exposure, contrast and colour.
struct FilmBreath {
    bool available = false;
    bool enabled = false;
    std::int32_t period = 3;   // frames of one breath
    std::int32_t length = 24;  // frames handed to the random curves
    TimeCurve exposure{{10.0f, 0.0f, 100.0f, 0.0f, 0.2f}};
    TimeCurve contrast{{10.0f, 0.0f, 100.0f, 0.0f, 4.0f}};
    TimeCurve color{{10.0f, 0.0f, 100.0f, 0.0f, 5.0f}};
    RangedValue impact{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};  // total strength

    bool operator==(const FilmBreath&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace talvoren::states
