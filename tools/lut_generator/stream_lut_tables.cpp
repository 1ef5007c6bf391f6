/*
 * Computes the colour value behind one entry of a chosen stream table. stream_table_value() picks
 * one of four pairs of conversions, each made of a decode to linear, a change of primaries where
 * needed and an encode, and clamps the result. The conversions to and from ACEScct and DaVinci
 * Intermediate pass through the ACES output transform, while the others stay with plain
 * display-linear values.
 */
#include "tools/lut_generator/stream_lut_tables.h"

#include <algorithm>

#include "tools/lut_generator/aces_output_transform.h"
#include "tools/lut_generator/transfer_functions.h"

namespace talvoren::lut_generator {

namespace {

// Takes plain functions as well as lambdas. It suits curves that treat channels alone; mixing them
// is left to the matrices.
template <typename Function>
Vec3 per_channel(const Vec3& v, Function function) {
    return {function(v[0]), function(v[1]), function(v[2])};
}

// Every table stays within the unit cube, the texture's range of coordinates.
Vec3 clamp_unit(const Vec3& v) {
    return per_channel(v, [](double c) { return std::clamp(c, 0.0, 1.0); });
}

Vec3 linear_working(const Vec3& working) {
    return per_channel(working, linear_from_display);
}

Vec3 working_from_linear(const Vec3& linear) {
    return per_channel(linear, display_from_linear);
}

// The inverse output transform yields AP0, but ACEScct is defined on AP1, so the matrix must come
// before the log curve. AP1 channels can be negative here and may encode below 0, which
// clamp_unit() then cuts off.
Vec3 acescct_from_working(const Vec3& working) {
    const Vec3 ap1 = rgb_to_rgb(aces_ap0, aces_ap1) * aces_from_rec709_display(working);
    return per_channel(ap1, acescct_from_linear);
}

Vec3 working_from_acescct(const Vec3& acescct) {
    const Vec3 ap1 = per_channel(acescct, linear_from_acescct);
    return rec709_display_from_aces(rgb_to_rgb(aces_ap1, aces_ap0) * ap1);
}

// Only the primaries change here; the display curve is the same on both sides and is removed so
// that the matrix works on linear light.
Vec3 dvr_wg_rec709_from_working(const Vec3& working) {
    return working_from_linear(rgb_to_rgb(rec709, davinci_wide_gamut) * linear_working(working));
}

// Wide-gamut colours outside Rec.709 give channels below 0 or above 1, and display_from_linear()
// clips them one by one.
Vec3 working_from_dvr_wg_rec709(const Vec3& wide) {
    return working_from_linear(rgb_to_rgb(davinci_wide_gamut, rec709) * linear_working(wide));
}

Vec3 dvr_wg_intermediate_from_working(const Vec3& working) {
    // AP0 and DaVinci Wide Gamut have different whites, so this matrix includes the Bradford
    // adaptation.
    const Vec3 wide = rgb_to_rgb(aces_ap0, davinci_wide_gamut) * aces_from_rec709_display(working);
    return per_channel(wide, davinci_intermediate_from_linear);
}

Vec3 working_from_dvr_wg_intermediate(const Vec3& encoded) {
    const Vec3 wide = per_channel(encoded, linear_from_davinci_intermediate);
    return rec709_display_from_aces(rgb_to_rgb(davinci_wide_gamut, aces_ap0) * wide);
}

// Kodak's conversion; below the black code there is no exposure, above display white it clips.
Vec3 working_from_cineon(const Vec3& code) {
    return working_from_linear(per_channel(code, linear_from_cineon));
}

// Working values are display-linear 0..1, so the codes run from 95 / 1023, about 0.093, to 685 /
// 1023, about 0.670.
Vec3 cineon_from_working(const Vec3& working) {
    return per_channel(linear_working(working), cineon_from_linear);
}

}  // namespace

Vec3 stream_table_value(StreamTable table, const Vec3& input) {
    switch (table) {
        case StreamTable::acescct_from_working:
            return clamp_unit(acescct_from_working(input));
        case StreamTable::working_from_acescct:
            return clamp_unit(working_from_acescct(input));
        case StreamTable::dvr_wg_rec709_from_working:
            return clamp_unit(dvr_wg_rec709_from_working(input));
        case StreamTable::working_from_dvr_wg_rec709:
            return clamp_unit(working_from_dvr_wg_rec709(input));
        case StreamTable::dvr_wg_intermediate_from_working:
            return clamp_unit(dvr_wg_intermediate_from_working(input));
        case StreamTable::working_from_dvr_wg_intermediate:
            return clamp_unit(working_from_dvr_wg_intermediate(input));
        case StreamTable::working_from_cineon_film_log:
            return clamp_unit(working_from_cineon(input));
        case StreamTable::cineon_print_log_from_working:
            return clamp_unit(cineon_from_working(input));
    }
    // Reached only with a value outside the enum, since each enumerator has a case that returns.
    return input;
}

}  // namespace talvoren::lut_generator
