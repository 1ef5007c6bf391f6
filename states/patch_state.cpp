/*
 * Maps a patch record to JSON, reading and writing the same nine members whatever the version
 * number says. Fields left out of the mapping survive a load into an existing record unchanged.
 */
#include "states/patch_state.h"

#include "states/cereal_json.h"

namespace talvoren::states {

using cereal::make_nvp;

template <class Archive>
void PatchState::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("id", id), make_nvp("name", name),
            make_nvp("amount", amount), make_nvp("opacity", opacity), make_nvp("scale", scale),
            make_nvp("size_balance", size_balance), make_nvp("negative_balance", negative_balance),
            make_nvp("chromaticity", chromaticity));
}

TALVOREN_STATES_JSON_VERSIONED(PatchState)

}  // namespace talvoren::states
