/*
 * Maps the input stage to JSON keys: colour space, camera, aberration reduction, white balance and
 * developer settings. `Input` calls on the nested records, and those that take a version follow
 * their own number, not that of `Input`. Newer keys are read only from documents whose version has
 * them; otherwise the record's own values remain.
 */
#include "states/input.h"

#include "states/class_versions.h"

namespace talvoren::states {

using cereal::make_nvp;

template <class Archive>
void Camera::Exposure::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("compensation", compensation),
            make_nvp("min", min), make_nvp("max", max), make_nvp("delim", delim));
}

template <class Archive>
void Camera::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("profile", profile),
            make_nvp("exposure", exposure));
}

template <class Archive>
void WhiteBalance::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("temperature", temperature), make_nvp("tint", tint));
}

template <class Archive>
void CAReduction::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("basic_size", basic_size),
            make_nvp("amount", amount), make_nvp("details", details));
}

template <class Archive>
void Developer::serialize(Archive& archive, std::uint32_t version) {
    // Only version 1 has this key. Records are saved with version 2, so it is read from older
    // documents but no longer written, and a version-2 load leaves `include` unchanged.
    if (version < 2) {
        archive(make_nvp("include", include));
    }
    archive(make_nvp("enabled", enabled), make_nvp("contrast", contrast),
            make_nvp("midtone_point", midtone_point), make_nvp("color_contrast", color_contrast),
            make_nvp("color_boost", color_boost));
}

template <class Archive>
void Input::serialize(Archive& archive, std::uint32_t version) {
    // The dotted names are literal keys beside the others, not nested objects. Of the transform
    // function and the transform LUT, only the identity flags are stored.
    archive(make_nvp("enabled", enabled), make_nvp("space.type", space.type),
            make_nvp("space.id", space.id), make_nvp("space.name", space.name),
            make_nvp("space.expandable", space.expandable),
            make_nvp("space.transform_func.is_identity", space.transform_func.is_identity),
            make_nvp("space.transform_lut.is_identity", space.transform_lut.is_identity),
            make_nvp("camera", camera), make_nvp("ca_reduction", ca_reduction));
    // The conditions add up: a version-3 document supplies `wb` and `precision_half`, while
    // `space_active` and `developer` stay as they were.
    if (version >= 2) {
        archive(make_nvp("wb", wb));
    }
    if (version >= 3) {
        archive(make_nvp("precision_half", precision_half));
    }
    if (version >= 4) {
        archive(make_nvp("space_active", space_active));
    }
    // Versions 5 to 7 add no key here, so they read like version 4.
    if (version >= 8) {
        archive(make_nvp("developer", developer));
    }
}

TALVOREN_STATES_JSON_VERSIONED(Camera::Exposure)
TALVOREN_STATES_JSON_VERSIONED(Camera)
TALVOREN_STATES_JSON_VERSIONED(WhiteBalance)
TALVOREN_STATES_JSON_VERSIONED(CAReduction)
TALVOREN_STATES_JSON_VERSIONED(Developer)
TALVOREN_STATES_JSON_VERSIONED(Input)

}  // namespace talvoren::states
