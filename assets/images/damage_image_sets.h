#pragma once

#include <span>

#include "assets/images/image_blob_set.h"

namespace talvoren {

// The film-damage patches, drawn by the build's image generator: 8-bit RGB PNGs, black where
// there is no damage, their luminance the damage's coverage and a faint tint its colour. Each
// set's runs of sizes are those of assets/damage_formats.h, not in size order.
const ImageBlobSet& dust_patch_images();       // 800: 128, 16, 32, 64 pixels square
const ImageBlobSet& hairs_patch_images();      // 600: 128, 256, 64 pixels square
const ImageBlobSet& scratches_patch_images();  // 200: 256 x 1024, 64 x 128, 128 x 256, 128 x 512

// The family's whole embedded blob data, for checks of its layout.
std::span<const unsigned char> damage_blob_data();

}  // namespace talvoren
