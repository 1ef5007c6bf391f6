#pragma once

#include "states/archive_fwd.h"

namespace talvoren::states {

// Every slider setting of the records: the value, the slider range the host parameter is
// defined with, and the range kernels map the value onto. Documents carry only the first
// three; loading keeps the remap range the record was built with.
struct RangedValue {
    float value = 0.0f;
    float min = 0.0f;
    float max = 1.0f;
    float remap_min = 0.0f;
    float remap_max = 1.0f;

    bool operator==(const RangedValue&) const = default;

    void save(cereal::JSONOutputArchive& archive) const;
    // Throws when a key is missing, is not a number, or min equals max.
    void load(cereal::JSONInputArchive& archive);
};

// The keys of every slider setting: `value_key`, "min" and "max".
void save_slider(cereal::JSONOutputArchive& archive, const char* value_key, float value, float min,
                 float max);
// Reads the three keys. The range is taken only when its ends differ (every remap and threshold
// divides by its width); otherwise throws and leaves `min` and `max` as they were.
void load_slider(cereal::JSONInputArchive& archive, const char* value_key, float& value, float& min,
                 float& max);

}  // namespace talvoren::states

namespace talvoren {

// Maps `value` linearly from [min, max] onto [remap_min, remap_max], extrapolating outside;
// with `invert` the slider runs the other way. An empty slider range yields remap_min rather
// than a division by zero.
float range_remap(const states::RangedValue& setting, bool invert = false);

}  // namespace talvoren
