#include "states/bloom.h"

#include "states/class_versions.h"

namespace talvoren::states {

using cereal::make_nvp;

template <class Archive>
void Bloom::EdgesMask::serialize(Archive& archive) {
    archive(make_nvp("edge_radius", edge_radius), make_nvp("edge_width", edge_width),
            make_nvp("edge_strength", edge_strength), make_nvp("details_radius", details_radius));
}

void Bloom::Thresholds::save(cereal::JSONOutputArchive& archive) const {
    save_slider(archive, "upper_value", upper_value, min, max);
}

void Bloom::Thresholds::load(cereal::JSONInputArchive& archive) {
    load_slider(archive, "upper_value", upper_value, min, max);
}

template <class Archive>
void Bloom::InverseMask::serialize(Archive& archive) {
    archive(make_nvp("edge_radius", edge_radius));
}

template <class Archive>
void Bloom::Emitter::serialize(Archive& archive) {
    archive(make_nvp("thresholds", thresholds), make_nvp("diffusion_amount", diffusion_amount),
            make_nvp("brightness_amplify", brightness_amplify),
            make_nvp("inverse_mask", inverse_mask));
}

template <class Archive>
void Bloom::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("mask_view", mask_view),
            make_nvp("basic_size", basic_size), make_nvp("lights_mask_level", lights_mask_level),
            make_nvp("edges_mask", edges_mask), make_nvp("bloom", bloom),
            make_nvp("falloff", falloff), make_nvp("saturation", saturation),
            make_nvp("impact", impact));
}

TALVOREN_STATES_JSON(Bloom::EdgesMask)
TALVOREN_STATES_JSON(Bloom::InverseMask)
TALVOREN_STATES_JSON(Bloom::Emitter)
TALVOREN_STATES_JSON_VERSIONED(Bloom)

}  // namespace talvoren::states
