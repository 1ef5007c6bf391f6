// How many threads run the blocks of a launch: as many as the CPUs the process may run on, or
// fewer when the user sets CUDACPU_WORKERS. Worked out once, at first use.
#pragma once

namespace cudacpu {

unsigned worker_count();

}  // namespace cudacpu
