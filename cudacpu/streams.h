// Streams and events. Work runs when it is issued, so every stream is always idle.
#pragma once

#include <cstddef>

#include "cudacpu/api.h"

namespace cudacpu {

// True for a live stream, or for the default stream (0, legacy or per-thread) when the
// calling thread has a usable context.
bool usable_stream(CUstream stream);
// Destroys the streams and events made in a context that is being destroyed.
void destroy_context_streams(CUcontext context);
std::size_t stream_count();
std::size_t event_count();

}  // namespace cudacpu
