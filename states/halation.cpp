/*
 * Maps the halation settings and their nested brightness limits to JSON keys, with one template
 * for both directions. `available` is not stored, so a load leaves it alone.
 */
#include "states/halation.h"

#include "states/class_versions.h"

namespace talvoren::states {

using cereal::make_nvp;

template <class Archive>
void Halation::Threshold::serialize(Archive& archive) {
    archive(make_nvp("threshold", threshold), make_nvp("low", low), make_nvp("high", high));
}

template <class Archive>
void Halation::serialize(Archive& archive, std::uint32_t version) {
    archive(make_nvp("enabled", enabled), make_nvp("basic_size", basic_size),
            make_nvp("mask_view", mask_view), make_nvp("exposure", exposure),
            make_nvp("local_diffusion", local_diffusion), make_nvp("hue", hue),
            make_nvp("power", power), make_nvp("blue_compensation", blue_compensation),
            make_nvp("global_diffusion", global_diffusion), make_nvp("opacity", opacity));
    // Guarded because reading a key that the document lacks throws. Version 3 uses the same keys
    // as version 2 here.
    if (version >= 2) {
        archive(make_nvp("smoothness", smoothness));
    }
}

TALVOREN_STATES_JSON(Halation::Threshold)
TALVOREN_STATES_JSON_VERSIONED(Halation)

}  // namespace talvoren::states
