/*
 * Switches five effects off in the given State by clearing their enabled flags, leaving their
 * other settings as they were.
 */
#include "processor/thumbnail_state.h"

#include "states/state.h"

namespace talvoren::processor {

void disable_for_thumbnail(State& state) {
    state.grain_options.enabled = false;
    state.halation_options.enabled = false;
    state.bloom_options.enabled = false;
    state.gate_weave.enabled = false;
    state.film_breath.enabled = false;
}

}  // namespace talvoren::processor
