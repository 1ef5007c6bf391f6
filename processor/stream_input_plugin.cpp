/*
 * Builds the list of source spaces once, in the constructor, from the host mode and two option
 * flags. make_space assembles each entry from an id, a transform and, on request, an embedded
 * table. The order of the add_space calls fixes the indexes, and the first entry is also the
 * default.
 */
#include "processor/stream_input_plugin.h"

#include <string>

#include "assets/plugin_options.h"
#include "assets/stream_luts/embedded_luts.h"

namespace talvoren::processor::video {

namespace {

// The parameter block of the host's non-identity mode and of Apple Gamma, handed to the stream
// transform as it stands.
StreamSpace::TransformParams gamma_params() {
    return StreamSpace::TransformParams{1, {1.1111112f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}};
}

StreamSpace::TransformFunc base_transform(std::int32_t host_mode) {
    StreamSpace::TransformFunc transform;
    // Any other mode returns the transform as default-constructed.
    if (host_mode == 1) {
        transform.is_identity = false;
        transform.forward_matrix.zeros();
        transform.inverse_matrix.zeros();
        transform.params = gamma_params();
    }
    return transform;
}

StreamSpace::TransformFunc apple_gamma_transform() {
    StreamSpace::TransformFunc transform;
    // Set whatever the host mode is, and without zeroing the matrices as base_transform does for
    // mode 1.
    transform.is_identity = false;
    transform.params = gamma_params();
    return transform;
}

StreamSpace make_space(const std::string& id, const std::string& name, std::int32_t type,
                       bool expandable, const StreamSpace::TransformFunc& transform,
                       bool with_tables) {
    StreamSpace space;
    space.type = type;
    space.expandable = expandable;
    space.transform_func = transform;
    if (with_tables) {
        // The id doubles as the table's key, so renaming a space also changes which table is asked
        // for.
        space.transform_lut = embedded_transform_lut(id);
    }
    space.id = id;
    space.name = name;
    return space;
}

}  // namespace

StreamInputPlugin::StreamInputPlugin() {
    const std::int32_t host_mode = plugin_options::host_mode();
    const StreamSpace::TransformFunc base = base_transform(host_mode);

    // Both modes end with a one-entry list, and neither flag is consulted.
    if (host_mode == 3 || host_mode == 2) {
        const StreamSpace only =
            host_mode == 3 ? make_space("aces_cct_ap1", "ACEScct (AP1)", 0, false, base, true)
                           : make_space("aces_linear", "ACES/linear", 0, false, base, true);
        set_default_space(only);
        add_space(only);
        return;
    }

    const StreamSpace rec709 = make_space("rec_709_g22", "Rec.709", 0, true, base, false);
    set_default_space(rec709);
    add_space(rec709);
    add_space(make_space("rec_2020_g22", "Rec.2020", 0, true, base, false));
    add_space(
        make_space("apple_gamma", "Apple Gamma 2.0", 0, true, apple_gamma_transform(), false));
    if (plugin_options::input_space_flag()) {
        add_space(make_space("aces_cct_ap1", "ACEScct (AP1)", 0, false, base, true));
        // Indexes depend on the mode: Cineon Film Log lands at 6 in mode 0 but at 4 in mode 1,
        // where these two are left out. The id is the same in both.
        if (host_mode == 0) {
            add_space(make_space("dvr_wg_rec709", "DVR WG/Rec709", 0, false, base, true));
            add_space(
                make_space("dvr_wg_intermediate", "DVR WG/Intermediate", 0, false, base, true));
        }
        add_space(make_space("cineon_log", "Cineon Film Log", 0, false, base, true));
    }
    // Comes last so that it moves no other entry: index 3 without the input-space flag, 7 with it
    // in mode 0.
    if (plugin_options::input_flag()) {
        add_space(
            make_space("camera", "Choose Camera", StreamSpace::camera_type, true, base, false));
    }
}

}  // namespace talvoren::processor::video
