// Faults raised by device code while a launch runs (an out-of-range trapping surface access),
// collected per worker thread and reported by the launch.
#pragma once

namespace cudacpu {

void raise_launch_fault();
// Whether this thread raised a fault since the last call; clears it.
bool take_launch_fault();

}  // namespace cudacpu
