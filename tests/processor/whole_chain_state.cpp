/*
 * Writes small enciphered profiles into a folder and builds a State that has its sections switched
 * on and its profile entries pointing at those files. The two sides meet only in the folder and
 * the names camera.clut, film.mlut and print.mlut, so a name changed in one function must change
 * in the other. The profiles have to be written to the same folder before a chain built from the
 * State reads them.
 */
#include "tests/processor/whole_chain_state.h"

#include <vector>

#include "src/profile_files/payload_key.h"
#include "tests/src/profiles_gpu/lut_files.h"

namespace talvoren::test {
namespace {

// The name carries its own leading slash, matching the paths write_chain_profiles builds by
// appending to the folder. The entry is marked as existing by hand, without looking at the disk.
void point_at(states::CLutFile& file, const std::string& folder, const std::string& name) {
    file.set_storage_dir(folder);
    file.set("profile", name);
    file.set_cache_dir(folder + "/cache");
    file.is_exist = true;
}

}  // namespace

void write_chain_profiles(const std::string& folder) {
    const auto& key = profiles::profile_payload_key();
    write_clut_file(folder + "/camera.clut", square_lut_image(3, red_blue_swap), key);
    // Scales and lifts each channel differently: an input of 0.5 in all three gives 0.5, 0.5 and
    // 0.4, while 1 gives 0.9, 0.95 and 0.8. Inputs from 0 to 1 therefore stay inside that range.
    const std::vector<std::uint8_t> table = square_lut_image(3, [](const Colour& c) {
        return Colour{0.1f + 0.8f * c[0], 0.05f + 0.9f * c[1], 0.8f * c[2]};
    });
    write_mlut_file(folder + "/film.mlut", {table, table, table}, key);
    write_mlut_file(folder + "/print.mlut", {table, table, table}, key);
}

State everything_on(const std::string& folder, std::int32_t grain_type) {
    State state;
    state.input.available = true;
    state.input.enabled = true;
    state.input.space.type = StreamSpace::camera_type;
    state.input.camera.available = true;
    state.input.camera.enabled = true;
    point_at(state.input.camera.profile, folder, "/camera.clut");
    state.input.ca_reduction.available = true;
    state.input.ca_reduction.enabled = true;
    state.film_compression.available = true;
    state.film_compression.enabled = true;
    state.film_damage.available = true;
    state.film_damage.enabled = true;
    state.film_damage.amount_jitter = false;
    // The loop variable is a copy, so switching it on changes nothing in the state until
    // set_damage_type stores it back.
    for (states::PatchState type : state.film_damage.get_damage_types()) {
        type.enabled = true;
        state.film_damage.set_damage_type(type);
    }
    state.overscan.available = true;
    state.overscan.enabled = true;
    state.halation_options.available = true;
    state.halation_options.enabled = true;
    state.bloom_options.available = true;
    state.bloom_options.enabled = true;
    state.vignette_options.available = true;
    state.vignette_options.enabled = true;
    state.grain_options.available = true;
    state.grain_options.enabled = true;
    state.grain_options.type = grain_type;
    state.print_options.available = true;
    state.print_options.enabled = true;
    state.print_options.cineon_print_space = true;
    state.print_options.print_media.available = true;
    point_at(state.print_options.print_media.profile, folder, "/print.mlut");
    state.print_options.color_head.available = true;
    state.print_options.color_head.enabled = true;
    state.film.available = true;
    state.film.enabled = true;
    point_at(state.film.profile, folder, "/film.mlut");
    state.film.profile.normalize = true;
    state.expand.available = true;
    state.expand.enabled = true;
    state.output.available = true;
    state.output.opacity.value = 80.0f;
    state.output.false_colors.available = true;
    state.output.false_colors.enabled = true;
    state.output.clipping_colors.available = true;
    state.output.clipping_colors.enabled = true;
    state.gate_weave.available = true;
    state.gate_weave.enabled = true;
    return state;
}

}  // namespace talvoren::test
