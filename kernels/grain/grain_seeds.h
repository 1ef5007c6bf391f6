#pragma once

#include <cstdint>
#include <mutex>
#include <random>

namespace talvoren {

// The random numbers that start a grain pattern: one per launch, uniform in [0, 1). Each source
// file that launches grain keeps one of these, seeded once from the system's random device, so
// every render gets a new pattern. Renders of different instances run on different host
// threads; every draw takes the lock.
class GrainSeeds {
  public:
    GrainSeeds();

    // 53 random bits in double precision, narrowed to float (never 1.0 after the narrowing).
    float draw();
    // Restarts the sequence from `seed`, so a test can repeat a pattern.
    void reseed(std::uint32_t seed);

  private:
    std::mutex lock_;
    std::mt19937 engine_;
    std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

}  // namespace talvoren
