#include "states/ranged_value.h"

#include <stdexcept>

#include "states/cereal_json.h"

namespace talvoren::states {

void RangedValue::save(cereal::JSONOutputArchive& archive) const {
    archive(cereal::make_nvp("value", value), cereal::make_nvp("min", min),
            cereal::make_nvp("max", max));
}

void RangedValue::load(cereal::JSONInputArchive& archive) {
    float new_min = min;
    float new_max = max;
    archive(cereal::make_nvp("value", value), cereal::make_nvp("min", new_min),
            cereal::make_nvp("max", new_max));
    require_nonempty_range(new_min, new_max);
    min = new_min;
    max = new_max;
}

void require_nonempty_range(float min, float max) {
    if (min == max) {
        throw std::runtime_error("JSON setting has an empty range: min equals max");
    }
}

}  // namespace talvoren::states

namespace talvoren {

float range_remap(const states::RangedValue& setting, bool invert) {
    const float span = setting.max - setting.min;
    if (span == 0.0f) {
        return setting.remap_min;
    }
    const float t = (invert ? setting.max - setting.value : setting.value - setting.min) / span;
    return setting.remap_min + (setting.remap_max - setting.remap_min) * t;
}

}  // namespace talvoren
