#pragma once

#include <cstdint>

#include "states/archive_fwd.h"
#include "states/ranged_value.h"
#include "states/time_curve.h"

namespace talvoren::states {

// The weave of the film in the gate. `scale`, `translate_x`, `translate_y` and `angle` are the
// transform of the frame being rendered, written by the per-instance curve set every frame.
struct GateWeave {
    bool available = false;
    bool enabled = false;
    bool auto_zoom = true;  // zoom so that the source size is kept
    std::int32_t period = 3;
    std::int32_t length = 24;
    float scale = 1.0f;
    float translate_x = 0.0f;
    float translate_y = 0.0f;
    float angle = 0.0f;
    TimeCurve translate_curve_x{{10.0f, 0.0f, 100.0f, 0.0f, 0.0025f}};
    TimeCurve translate_curve_y{{10.0f, 0.0f, 100.0f, 0.0f, 0.0025f}};
    TimeCurve rotate{{5.0f, 0.0f, 100.0f, 0.0f, 0.01f}};
    RangedValue impact{100.0f, 0.0f, 100.0f, 0.0f, 1.0f};  // total strength

    bool operator==(const GateWeave&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace talvoren::states
