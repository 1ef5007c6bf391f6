// The frames the kernel benchmarks process, on the one stream they share.
#pragma once

#include <benchmark/benchmark.h>

#include "src/platforms/cuda/texture_desc.h"

namespace talvoren::bench {

const void* stream();

// A float RGBA frame of the state's size (range 0 by range 1): random values up to 1.5 with a
// sprinkling of bright highlights, alpha 1.
Texture hdr_frame(const benchmark::State& state);

// An uninitialised texture of the same description.
Texture blank_like(const Texture& texture);

}  // namespace talvoren::bench
