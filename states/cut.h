#pragma once

#include <cstdint>

#include "states/archive_fwd.h"

namespace talvoren::states {

// A setting with a slider range but no output range (expand's black and white points, the
// film-compression white point).
struct Cut {
    float value = 0.0f;
    float min = 0.0f;
    float max = 1.0f;

    bool operator==(const Cut&) const = default;

    void save(cereal::JSONOutputArchive& archive, std::uint32_t version) const;
    // Throws when a key is missing, is not a number, or min equals max.
    void load(cereal::JSONInputArchive& archive, std::uint32_t version);
};

}  // namespace talvoren::states
