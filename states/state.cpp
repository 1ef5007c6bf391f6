/*
 * One `serialize` body both saves and loads a State, with later members gated by the class
 * version, and the shared default State is built here.
 */
#include "states/state.h"

#include "states/class_versions.h"

namespace talvoren {

using cereal::make_nvp;

template <class Archive>
void State::serialize(Archive& archive, std::uint32_t version) {
    archive(make_nvp("enabled", enabled), make_nvp("input", input), make_nvp("film", film),
            make_nvp("expand", expand), make_nvp("print_options", print_options),
            make_nvp("grain_options", grain_options), make_nvp("bloom_options", bloom_options),
            make_nvp("halation_options", halation_options),
            make_nvp("vignette_options", vignette_options), make_nvp("film_breath", film_breath),
            make_nvp("gate_weave", gate_weave), make_nvp("output", output),
            make_nvp("export_options", export_options));
    // When loading, `version` comes from the document: version 5 supplies `film_compression`,
    // while `film_damage` and `overscan` keep the values they had, because asking for an absent
    // key would throw.
    if (version >= 2) {
        archive(make_nvp("film_compression", film_compression));
    }
    if (version >= 6) {
        archive(make_nvp("film_damage", film_damage));
    }
    if (version >= 7) {
        archive(make_nvp("overscan", overscan));
    }
}

// The template body is visible only in this source, so other sources link against these two
// instantiations.
template void State::serialize(cereal::JSONOutputArchive&, std::uint32_t);
template void State::serialize(cereal::JSONInputArchive&, std::uint32_t);

const State& default_state() {
    static const State state;
    return state;
}

}  // namespace talvoren
