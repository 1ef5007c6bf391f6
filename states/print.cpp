/*
 * Maps the print stage and its nested colour head, split toning and print-media profile to named
 * JSON members, for saving and loading alike. Print alone tests its version number; the smaller
 * records accept one and ignore it. The `available` switches are not mapped, so a load leaves them
 * as they are.
 */
#include "states/print.h"

#include "states/class_versions.h"

namespace talvoren::states {

using cereal::make_nvp;

template <class Archive>
void ColorHead::Blending::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("mode", mode), make_nvp("opacity", opacity));
}

template <class Archive>
void ColorHead::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("yellow", yellow), make_nvp("magenta", magenta),
            make_nvp("cyan", cyan), make_nvp("preserve_exposure", preserve_exposure),
            make_nvp("blending", blending), make_nvp("preserve_density", preserve_density),
            make_nvp("colors_gang", colors_gang));
}

template <class Archive>
void SplitToning::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("shadows", shadows),
            make_nvp("midtones", midtones), make_nvp("highlights", highlights));
}

// Starts from a default FilmProfile and changes a single switch. Print initializes print_media
// with it, so a document older than version 3, loaded into a fresh Print, leaves profile
// compression off.
FilmProfile default_print_media() {
    FilmProfile media;
    media.compression_enabled = false;
    return media;
}

template <class Archive>
void Print::serialize(Archive& archive, std::uint32_t version) {
    archive(make_nvp("enabled", enabled), make_nvp("print_density", print_density),
            make_nvp("exposure", exposure), make_nvp("tonal_contrast", tonal_contrast),
            make_nvp("color_density", color_density), make_nvp("saturation", saturation),
            make_nvp("print_film_emulation", print_film_emulation),
            make_nvp("print_model", print_model), make_nvp("color_head", color_head));
    // The tests build on each other: version 3 reads cineon_print_space and print_media but leaves
    // toning untouched, while version 1 reads none of the three.
    if (version >= 2) {
        archive(make_nvp("cineon_print_space", cineon_print_space));
    }
    if (version >= 3) {
        archive(make_nvp("print_media", print_media));
    }
    if (version >= 4) {
        archive(make_nvp("toning", toning));
    }
}

TALVOREN_STATES_JSON_VERSIONED(ColorHead::Blending)
TALVOREN_STATES_JSON_VERSIONED(ColorHead)
TALVOREN_STATES_JSON_VERSIONED(SplitToning)
TALVOREN_STATES_JSON_VERSIONED(Print)

}  // namespace talvoren::states
