// The runtime's per-thread last error.
#pragma once

#include "cudacpu/api.h"

namespace cudacpu {

// Records a failing runtime result as the thread's last error and returns it.
cudaError_t fail(cudaError_t error);

}  // namespace cudacpu
