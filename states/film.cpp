/*
 * Maps the film profile, the film compression and the black and white points to JSON keys. One
 * template body serves both saving and loading, which keeps the keys and version conditions the
 * same in both directions. Fields left out, such as `available` and `profile_amount`, keep the
 * record's own values on a load.
 */
#include "states/film.h"

#include "states/class_versions.h"

namespace talvoren::states {

using cereal::make_nvp;

template <class Archive>
void FilmProfile::serialize(Archive& archive, std::uint32_t version) {
    archive(make_nvp("enabled", enabled), make_nvp("iso_index", iso_index),
            make_nvp("compression_impact", compression_impact),
            make_nvp("compression_enabled", compression_enabled), make_nvp("profile", profile));
    // A version-1 document has no such key: the record keeps its own setting. Version 3 uses the
    // same keys as version 2 here.
    if (version >= 2) {
        archive(make_nvp("compensate_paper", compensate_paper));
    }
}

template <class Archive>
void FilmCompression::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("impact", impact),
            make_nvp("white_point", white_point), make_nvp("range", range),
            make_nvp("color_density", color_density));
}

template <class Archive>
void Expand::Clipping::serialize(Archive& archive) {
    archive(make_nvp("low", low), make_nvp("high", high));
}

template <class Archive>
void Expand::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("auto_enabled", auto_enabled),
            make_nvp("blacks", blacks), make_nvp("whites", whites),
            make_nvp("value.mode", value.mode), make_nvp("value.impact", value.impact),
            make_nvp("clipping", clipping));
}

TALVOREN_STATES_JSON_VERSIONED(FilmProfile)
TALVOREN_STATES_JSON_VERSIONED(FilmCompression)
TALVOREN_STATES_JSON(Expand::Clipping)
TALVOREN_STATES_JSON_VERSIONED(Expand)

}  // namespace talvoren::states
