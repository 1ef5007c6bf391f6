#pragma once

#include <cstddef>

#include "tools/lut_generator/colour_matrix.h"

namespace talvoren::lut_generator {

// The embedded tables in their order in the library. The working space is Rec.709 with the
// BT.1886 display encoding; the scene-referred log spaces reach it through the ACES output
// transform so that their highlights survive the trip there and back.
enum class StreamTable : int {
    acescct_from_working = 0,
    working_from_acescct = 1,
    dvr_wg_rec709_from_working = 2,
    working_from_dvr_wg_rec709 = 3,
    dvr_wg_intermediate_from_working = 4,
    working_from_dvr_wg_intermediate = 5,
    working_from_cineon_film_log = 6,
    cineon_print_log_from_working = 7,
};

inline constexpr int stream_table_count = 8;
inline constexpr int stream_table_edge = 65;

// One table's output at an input colour with channels in [0, 1], clamped to [0, 1].
Vec3 stream_table_value(StreamTable table, const Vec3& input);

}  // namespace talvoren::lut_generator
