/*
 * Moves the weave settings to and from JSON with the same keys for any version. The transform of
 * the current frame is stored with them, so a loaded record holds the saved frame's scale, shift
 * and angle until the next update.
 */
#include "states/gate_weave.h"

#include "states/class_versions.h"

namespace talvoren::states {

using cereal::make_nvp;

template <class Archive>
void GateWeave::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("auto_zoom", auto_zoom),
            make_nvp("period", period), make_nvp("length", length), make_nvp("scale", scale),
            make_nvp("translate_x", translate_x), make_nvp("translate_y", translate_y),
            make_nvp("angle", angle), make_nvp("translate_curve_x", translate_curve_x),
            make_nvp("translate_curve_y", translate_curve_y), make_nvp("rotate", rotate),
            make_nvp("impact", impact));
}

TALVOREN_STATES_JSON_VERSIONED(GateWeave)

}  // namespace talvoren::states
