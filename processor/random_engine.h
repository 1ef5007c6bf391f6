#pragma once

#include <cstdint>
#include <mutex>
#include <random>

// The one random engine of the process, shared by every random time curve. Curves live in
// different effect instances whose renders run on different host threads, so every draw takes
// the engine's lock.

namespace talvoren::random_engine {

namespace detail {
std::mt19937& engine();
std::mutex& engine_lock();
}  // namespace detail

// A draw from the distribution with the shared engine.
template <class Distribution>
typename Distribution::result_type draw(Distribution& distribution) {
    std::lock_guard guard(detail::engine_lock());
    return distribution(detail::engine());
}

// A draw from the shared uniform [0, 1) distribution.
float draw_unit();

// Restarts the engine from a fixed seed, so that a sequence of draws can be repeated.
void seed(std::uint32_t value);

}  // namespace talvoren::random_engine
