#pragma once

#include <cstddef>
#include <span>

#include "assets/gate_formats.h"
#include "assets/images/image_blob_set.h"

namespace talvoren {

// The 42 gate and perforation sets (seven formats, six roles each), in construction order.
std::span<const ImageBlobSet> gate_image_sets();

// The set of one role of the format at `format` (catalogue order, below 7).
const ImageBlobSet& gate_image_set(std::size_t format, gate_formats::Role role);

// The family's whole embedded blob data, for checks of its layout.
std::span<const unsigned char> gate_blob_data();

}  // namespace talvoren
