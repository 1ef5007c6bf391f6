/*
 * A time curve is stored under the single key "impact", whatever its version.
 */
#include "states/time_curve.h"

#include "states/cereal_json.h"

namespace talvoren::states {

template <class Archive>
void TimeCurve::serialize(Archive& archive, std::uint32_t) {
    archive(cereal::make_nvp("impact", impact));
}

TALVOREN_STATES_JSON_VERSIONED(TimeCurve)

}  // namespace talvoren::states
