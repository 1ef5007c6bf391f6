#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/gate_geometry.h"
#include "assets/images/image_blob_set.h"
#include "states/patch_state.h"

namespace talvoren {

// One gate shape variant or one perforation record of a format.
struct OverscanPatch {
    states::PatchState state;  // gates read name, id and reference_size
    const ImageBlobSet* images = nullptr;
    // Perforation records: along which side border (first: left, second: right) strips are
    // drawn. True in gate variants, where nothing reads them.
    bool first_side = true;
    bool second_side = true;
    float aux_value = 0.0f;  // carried, read by nothing
};

// One film format of the gate catalogue.
struct OverscanBundleDefinition {
    std::string id;  // its FNV-1a hash is the format's key in the gate repository
    std::string label;
    std::vector<std::int32_t> tags;
    float aspect = 0.0f;  // nominal, used in no computation
    GateGeometry geometry;
    std::vector<OverscanPatch> variants;  // the first is the default
    OverscanPatch perforations_negative;  // drawn for perforation mode 0
    OverscanPatch perforations_positive;  // for every other mode
    float exposure_offset = 0.0f;

    // The variant whose state.id is `variant_id` (case-sensitive, first match). Throws
    // std::runtime_error "Gate <id> not found: " when there is none.
    const OverscanPatch& find_variant(const std::string& variant_id) const;
};

// The seven formats in catalogue order; built on first use, never changed.
const std::vector<OverscanBundleDefinition>& gates_table();

}  // namespace talvoren
