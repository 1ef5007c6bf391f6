#pragma once

namespace talvoren {

class State;

namespace processor {

// Host thumbnails are rendered without grain, halation, bloom, gate weave and film breath. The
// render driver calls this on its own State copy before building the pipeline, so the
// instance's State keeps the user's switches.
void disable_for_thumbnail(State& state);

}  // namespace processor
}  // namespace talvoren
