// Contexts and each thread's stack of current contexts.
#pragma once

#include <cstddef>

#include "cudacpu/api.h"

namespace cudacpu {

struct Context {
    int device = 0;
    bool primary = false;
};

// The context runtime calls work in: the thread's current context or, with none, the primary
// context of the thread's runtime device, which then becomes current (as the runtime does).
// Null when the current context was destroyed or the device does not exist.
CUcontext runtime_context();
// The device of a live context, or -1.
int context_device(CUcontext context);
// Number of live contexts made with cuCtxCreate.
std::size_t created_context_count();

}  // namespace cudacpu
