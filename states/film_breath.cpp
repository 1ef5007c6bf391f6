/*
 * Moves the breathing settings to and from JSON with the same keys for any version. `available` is
 * left out, so a load does not change it.
 */
#include "states/film_breath.h"

#include "states/class_versions.h"

namespace talvoren::states {

using cereal::make_nvp;

template <class Archive>
void FilmBreath::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("period", period), make_nvp("length", length),
            make_nvp("exposure", exposure), make_nvp("contrast", contrast),
            make_nvp("color", color), make_nvp("impact", impact));
}

TALVOREN_STATES_JSON_VERSIONED(FilmBreath)

}  // namespace talvoren::states
