#include "bench/support/texture_copy.h"

#include "bench/support/frame_bench.h"
#include "bench/support/frames.h"
#include "kernels/core/pass_kernel.h"

namespace talvoren::bench {

void texture_copy(benchmark::State& state) {
    const Texture source = hdr_frame(state);
    const Texture destination = blank_like(source);
    PassKernel copy(stream(), source, destination, false, "");
    run_frames(state, [&] { copy.process(); });
}

}  // namespace talvoren::bench
