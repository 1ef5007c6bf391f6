#include "states/cut.h"

#include "states/cereal_json.h"
#include "states/ranged_value.h"

namespace talvoren::states {

void Cut::save(cereal::JSONOutputArchive& archive, std::uint32_t) const {
    archive(cereal::make_nvp("value", value), cereal::make_nvp("min", min),
            cereal::make_nvp("max", max));
}

void Cut::load(cereal::JSONInputArchive& archive, std::uint32_t) {
    float new_min = min;
    float new_max = max;
    archive(cereal::make_nvp("value", value), cereal::make_nvp("min", new_min),
            cereal::make_nvp("max", new_max));
    require_nonempty_range(new_min, new_max);
    min = new_min;
    max = new_max;
}

}  // namespace talvoren::states
