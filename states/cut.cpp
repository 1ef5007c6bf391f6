/*
 * Hands a slider's value and its limits to the shared save and load helpers, whatever the class
 * version.
 */
#include "states/cut.h"

#include "states/cereal_json.h"
#include "states/ranged_value.h"

namespace talvoren::states {

void Cut::save(cereal::JSONOutputArchive& archive, std::uint32_t) const {
    save_slider(archive, "value", value, min, max);
}

void Cut::load(cereal::JSONInputArchive& archive, std::uint32_t) {
    load_slider(archive, "value", value, min, max);
}

}  // namespace talvoren::states
