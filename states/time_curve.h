#pragma once

#include <cstdint>

#include "states/archive_fwd.h"
#include "states/ranged_value.h"

namespace talvoren::states {

// The strength of one random time curve of film breath or gate weave. It is versioned although
// no version is registered for it, so its first object in a document carries version 0.
struct TimeCurve {
    RangedValue impact;

    bool operator==(const TimeCurve&) const = default;

    template <class Archive>
    void serialize(Archive& archive, std::uint32_t version);
};

}  // namespace talvoren::states
