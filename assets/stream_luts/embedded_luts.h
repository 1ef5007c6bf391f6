#pragma once

#include <string_view>

#include "states/embedded_lut3d.h"
#include "states/stream_space.h"

namespace talvoren {

// The embedded 65-point tables, in their order in the library. A forward table converts from
// the working space into the colour space, an inverse table back into the working space; the
// Cineon pair is the exception that the film log decodes and the print log encodes.
enum class EmbeddedStreamLut : int {
    aces_forward = 0,
    aces_inverse = 1,
    dvr_wg_rec709_forward = 2,
    dvr_wg_rec709_inverse = 3,
    dvr_wg_intermediate_forward = 4,
    dvr_wg_intermediate_inverse = 5,
    cineon_film_log = 6,
    cineon_print_log = 7,
};

// The descriptor of one table: present, 65, 4 and its first entry.
const EmbeddedLut3D& embedded_stream_lut(EmbeddedStreamLut table);

// The tables a colour space carries, by its id: "aces_cct_ap1", "aces_linear", "dvr_wg_rec709",
// "dvr_wg_intermediate", "cineon_log" (no inverse: an all-zero descriptor) and
// "cineon_print_log". Any other id needs no table and gets the identity record.
StreamSpace::TransformLut embedded_transform_lut(std::string_view space_id);

// What a space without a table for the requested direction gets: identity, and two descriptors
// of one entry of four zero floats that are not present.
const StreamSpace::TransformLut& default_transform_lut();

}  // namespace talvoren
