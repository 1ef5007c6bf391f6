/*
 * Translates a feature mask into the availability flags of a State, one bit test per flag. Most
 * flags are assigned outright, so a repeated call with another mask also clears them.
 */
#include "ofx/state_availability.h"

namespace talvoren::ofx {
namespace {

// True when at least one of the bits is set, not necessarily all of them.
constexpr bool any_of(std::uint32_t features, std::uint32_t bits) {
    return (features & bits) != 0;
}

}  // namespace

void set_available_sections(State& state, std::uint32_t features) {
    // With the mask 0x805 (0x800 + 0x4 + 0x1) the input section is on with ca_reduction but
    // without camera, and bloom is available.
    if (any_of(features, 0x1)) {
        state.input.enabled = true;
        state.input.camera.available = any_of(features, 0x2);
        state.input.ca_reduction.available = any_of(features, 0x4);
    } else {
        state.input.available = false;
    }
    state.film.available = any_of(features, 0x8);
    state.input.developer.include = any_of(features, 0x80000);
    state.film_compression.available = any_of(features, 0x40000);
    state.expand.available = any_of(features, 0x10);
    // Print media alone (0x40) does not bring the print section in.
    const bool print = any_of(features, 0x40A0);
    // Bit 0x4000 counts for several sections: alone it offers print_options, color_head and
    // film_breath.
    state.print_options.available = any_of(features, 0x4020);
    state.print_options.color_head.available = any_of(features, 0x4080);
    // Mask 0x40 gives false here, while 0x60 gives true because 0x20 brings in print.
    state.print_options.print_media.available = print && any_of(features, 0x40);
    state.output.false_colors.available = any_of(features, 0x2000);
    state.output.clipping_colors.available = any_of(features, 0x2000);
    state.grain_options.available = any_of(features, 0x100);
    state.halation_options.available = any_of(features, 0x200);
    state.bloom_options.available = any_of(features, 0x800);
    state.vignette_options.available = any_of(features, 0x1000);
    state.film_breath.available = any_of(features, 0x4000);
    state.gate_weave.available = any_of(features, 0x8000);
    state.film_damage.available = any_of(features, 0x100000);
    state.overscan.available = any_of(features, 0x200000);
    state.output.available = any_of(features, 0x10000);
    state.blur.available = any_of(features, 0x40000000);
    state.color_checker.available = any_of(features, 0x80000000);
}

}  // namespace talvoren::ofx
