/*
 * Maps the viewing aids, the final blend and the export choices to named JSON members, with one
 * serialize template serving both saving and loading. Output nests the two colour aids, which take
 * version numbers of their own. Fields guarded by a version test are skipped for older documents
 * and keep whatever value the record already holds.
 */
#include "states/output.h"

#include "states/class_versions.h"

namespace talvoren::states {

using cereal::make_nvp;

template <class Archive>
void FalseColors::serialize(Archive& archive, std::uint32_t version) {
    archive(make_nvp("enabled", enabled));
    if (version >= 2) {
        archive(make_nvp("scale_enabled", scale_enabled));
    }
}

template <class Archive>
void ClippingColors::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled));
}

template <class Archive>
void Output::serialize(Archive& archive, std::uint32_t version) {
    archive(make_nvp("false_colors", false_colors), make_nvp("opacity", opacity));
    if (version >= 2) {
        archive(make_nvp("space_active", space_active));
    }
    // A version 2 document stops before this test: space_active is read, clipping_colors stays as
    // it was.
    if (version >= 3) {
        archive(make_nvp("clipping_colors", clipping_colors));
    }
}

template <class Archive>
void Export::serialize(Archive& archive, std::uint32_t version) {
    // The dots belong to the key itself: "enabled.grain" is one flat member, so Options and
    // Enabled need no serialize of their own.
    archive(make_nvp("options.resolution", options.resolution),
            make_nvp("enabled.grain", enabled.grain), make_nvp("enabled.bloom", enabled.bloom),
            make_nvp("enabled.halation", enabled.halation),
            make_nvp("enabled.vignette", enabled.vignette),
            make_nvp("enabled.auto_expand", enabled.auto_expand),
            make_nvp("enabled.film_breath", enabled.film_breath),
            make_nvp("enabled.gate_weave", enabled.gate_weave),
            make_nvp("enabled.camera_profile", enabled.camera_profile));
    // Versions 1 and 2 read alike here. Loaded into a fresh record, they leave film_damage off but
    // film_compression and developer on, as the defaults have it.
    if (version >= 3) {
        archive(make_nvp("enabled.film_damage", enabled.film_damage),
                make_nvp("enabled.film_compression", enabled.film_compression),
                make_nvp("enabled.developer", enabled.developer));
    }
    if (version >= 4) {
        archive(make_nvp("enabled.overscan", enabled.overscan));
    }
}

TALVOREN_STATES_JSON_VERSIONED(FalseColors)
TALVOREN_STATES_JSON_VERSIONED(ClippingColors)
TALVOREN_STATES_JSON_VERSIONED(Output)
TALVOREN_STATES_JSON_VERSIONED(Export)

}  // namespace talvoren::states
