/*
 * Each part of the vignette names its own keys and the outer `serialize` nests them, so one
 * archive call covers the saved record in either direction.
 */
#include "states/vignette.h"

#include "states/class_versions.h"

namespace talvoren::states {

using cereal::make_nvp;

// The keys are independent of the member names: renaming `inner` is harmless to documents,
// changing "value0" is not.
template <class Archive>
void Vignette::Gradient::serialize(Archive& archive) {
    archive(make_nvp("value0", inner), make_nvp("value1", outer));
}

template <class Archive>
void Vignette::Center::Coord::serialize(Archive& archive) {
    archive(make_nvp("value0", x), make_nvp("value1", y));
}

template <class Archive>
void Vignette::Center::serialize(Archive& archive) {
    archive(make_nvp("coord", coord), make_nvp("in_progress", in_progress));
}

// `available` has no key here, so loading leaves it as it was.
template <class Archive>
void Vignette::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("mask_view", mask_view),
            make_nvp("gradient", gradient), make_nvp("exposure", exposure),
            make_nvp("position", position), make_nvp("ratio", ratio), make_nvp("opacity", opacity));
}

TALVOREN_STATES_JSON(Vignette::Gradient)
TALVOREN_STATES_JSON(Vignette::Center::Coord)
TALVOREN_STATES_JSON(Vignette::Center)
TALVOREN_STATES_JSON_VERSIONED(Vignette)

}  // namespace talvoren::states
