#pragma once

#include <cstdint>
#include <vector>

#include "assets/images/image_blob_set.h"
#include "states/patch_state.h"

namespace talvoren {

// One damage type of the catalogue: its descriptor (label, id and default settings), the image
// set its patches come from, the tag its images carry and the tags the repository filters on.
struct DamageCatalogueEntry {
    states::PatchState descriptor;
    const ImageBlobSet* images = nullptr;
    std::int32_t image_tag = 0;
    std::vector<std::int32_t> tags;
};

// Dust, Hairs and Scratches, in this order; built on first use, never changed.
const std::vector<DamageCatalogueEntry>& damage_catalogue();

}  // namespace talvoren
