/*
 * Slider settings pass to and from JSON as a value with its two range ends, loading refuses an
 * empty range, and `range_remap` turns the value into what kernels use.
 */
#include "states/ranged_value.h"

#include <stdexcept>

#include "states/cereal_json.h"

namespace talvoren::states {

void save_slider(cereal::JSONOutputArchive& archive, const char* value_key, float value, float min,
                 float max) {
    archive(cereal::make_nvp(value_key, value), cereal::make_nvp("min", min),
            cereal::make_nvp("max", max));
}

void load_slider(cereal::JSONInputArchive& archive, const char* value_key, float& value, float& min,
                 float& max) {
    // Only the range ends wait in locals; `value` is read straight into the caller's field, so it
    // has already changed when the range is refused.
    float new_min = min;
    float new_max = max;
    archive(cereal::make_nvp(value_key, value), cereal::make_nvp("min", new_min),
            cereal::make_nvp("max", new_max));
    if (new_min == new_max) {
        throw std::runtime_error("JSON setting has an empty range: min equals max");
    }
    min = new_min;
    max = new_max;
}

void RangedValue::save(cereal::JSONOutputArchive& archive) const {
    save_slider(archive, "value", value, min, max);
}

void RangedValue::load(cereal::JSONInputArchive& archive) {
    load_slider(archive, "value", value, min, max);
}

}  // namespace talvoren::states

namespace talvoren {

float range_remap(const states::RangedValue& setting, bool invert) {
    const float span = setting.max - setting.min;
    if (span == 0.0f) {
        return setting.remap_min;
    }
    // For -0.25 in [-2, 2], t is 1.75 / 4 = 0.4375, or 2.25 / 4 = 0.5625 when inverted.
    const float t = (invert ? setting.max - setting.value : setting.value - setting.min) / span;
    return setting.remap_min + (setting.remap_max - setting.remap_min) * t;
}

}  // namespace talvoren
