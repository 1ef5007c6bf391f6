/*
 * Stores the grain settings and reads them back over a fresh set of defaults. The two remapped
 * settings, `scale` and `resolution_factor`, pass through `keep_only_value` after reading, while
 * the plain sliders take their limits from the document. Later versions only add keys, and the
 * conditions in `save` and `load` have to match.
 */
#include "states/grain.h"

#include "states/class_versions.h"

namespace talvoren::states {

using cereal::make_nvp;

void SliderValue::save(cereal::JSONOutputArchive& archive) const {
    save_slider(archive, "value", value, min, max);
}

void SliderValue::load(cereal::JSONInputArchive& archive) {
    load_slider(archive, "value", value, min, max);
}

template <class Archive>
void Grain::CanvasSize::serialize(Archive& archive) {
    archive(make_nvp("width", width), make_nvp("height", height));
}

void Grain::save(cereal::JSONOutputArchive& archive, std::uint32_t version) const {
    archive(make_nvp("scale", scale), make_nvp("enabled", enabled),
            make_nvp("canvas_size", canvas_size), make_nvp("amount", amount),
            make_nvp("shadows", shadows), make_nvp("midtones", midtones),
            make_nvp("highlights", highlights), make_nvp("color", color),
            make_nvp("cluster_size", cluster_size), make_nvp("rotation", rotation),
            make_nvp("is_colored", is_colored), make_nvp("is_clustered", is_clustered));
    if (version >= 2) {
        archive(make_nvp("resolution_factor", resolution_factor),
                make_nvp("resolution_type", resolution_type));
    }
    if (version >= 3) {
        archive(make_nvp("type", type));
    }
}

namespace {

// Takes the value of a document's setting and keeps the factory range.
void keep_only_value(RangedValue& setting, const RangedValue& factory) {
    // The value has to be set aside before the factory record overwrites it. A scale of 10 stored
    // with limits 0 and 50 ends as 10 with limits 1 and 48. Nothing is clamped here.
    const float value = setting.value;
    setting = factory;
    setting.value = value;
}

}  // namespace

void Grain::load(cereal::JSONInputArchive& archive, std::uint32_t version) {
    // Needed twice: to reset the record, and to restore the ranges after reading. Because of the
    // reset, keys that an older document lacks end at their defaults, not at earlier values.
    const Grain factory;
    *this = factory;
    archive(make_nvp("scale", scale));
    keep_only_value(scale, factory.scale);
    archive(make_nvp("enabled", enabled), make_nvp("canvas_size", canvas_size),
            make_nvp("amount", amount), make_nvp("shadows", shadows),
            make_nvp("midtones", midtones), make_nvp("highlights", highlights),
            make_nvp("color", color), make_nvp("cluster_size", cluster_size),
            make_nvp("rotation", rotation), make_nvp("is_colored", is_colored),
            make_nvp("is_clustered", is_clustered));
    // A version-1 document ends here with `resolution_factor` 75, `resolution_type` 0 and `type`
    // 0, which is film grain.
    if (version < 2) {
        return;
    }
    archive(make_nvp("resolution_factor", resolution_factor),
            make_nvp("resolution_type", resolution_type));
    keep_only_value(resolution_factor, factory.resolution_factor);
    if (version >= 3) {
        archive(make_nvp("type", type));
    }
}

TALVOREN_STATES_JSON(Grain::CanvasSize)

}  // namespace talvoren::states
