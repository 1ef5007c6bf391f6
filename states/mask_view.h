#pragma once

#include "states/archive_fwd.h"

namespace talvoren::states {

// Whether an effect shows its mask instead of its result; shared by bloom, halation and
// vignette under the key "mask_view".
struct MaskView {
    bool mode = false;
    float level = 1.0f;

    bool operator==(const MaskView&) const = default;

    template <class Archive>
    void serialize(Archive& archive);
};

}  // namespace talvoren::states
