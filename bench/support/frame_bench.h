// How every cudacpu benchmark reports a frame: its time beside the time its bytes take at the
// rate of a plain copy of a same-size frame, measured in the same run.
//
// Counters: "bytes" read and written per frame, by the launches (each texture and buffer
// argument once per launch, at its size and format) and the host copies the benchmark names;
// "launches" and "copies" (copy calls, host and device, whose bytes only the benchmark knows)
// per frame; "copy_rate" the bytes per second, read and written, of a copy of a same-size float
// RGBA frame on all the threads the process may use, with non-temporal stores; "vs_copy_rate"
// the frame's time over the time its bytes take at that rate (1.0: as fast as copying them).
// The benchmark's own time is per frame.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "bench/support/launch_traffic.h"

namespace talvoren::bench {

// Runs body once untimed (module load, working textures), then once per iteration; the
// seconds per frame of those.
template <class Body>
double seconds_per_frame(benchmark::State& state, const Body& body) {
    body();
    const auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        body();
        ++frames;
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return frames > 0 ? spent.count() / static_cast<double>(frames) : 0.0;
}

// Sets the counters above for a frame of the state's size (range 0 by range 1).
void report(benchmark::State& state, const Traffic& traffic, double seconds);

// The frames of body timed, then its launches counted, host_copy_bytes added, and reported.
template <class Body>
void run_frames(benchmark::State& state, const Body& body, double host_copy_bytes = 0.0) {
    const double seconds = seconds_per_frame(state, body);
    Traffic traffic = launch_traffic(body);
    traffic.bytes += host_copy_bytes;
    report(state, traffic, seconds);
}

}  // namespace talvoren::bench
