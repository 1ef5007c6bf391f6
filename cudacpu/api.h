// The CUDA toolkit headers whose functions cudacpu defines. Declared with default visibility,
// so every definition is exported while cudacpu's own helpers stay hidden.
#pragma once

#pragma GCC visibility push(default)
#include <cuda.h>
#include <cuda_runtime_api.h>
#pragma GCC visibility pop

#define CUDACPU_EXPORT __attribute__((visibility("default")))
