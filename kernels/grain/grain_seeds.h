#pragma once

#include <cstdint>
#include <memory>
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

    // Test hook: while one lives, every grain draw of the thread that made it comes from seeds
    // of its own started at `seed`, so renders on several threads at once each repeat their
    // patterns. The process-wide seeds serve every other thread.
    class ThreadSeeds {
      public:
        explicit ThreadSeeds(std::uint32_t seed);
        ThreadSeeds(const ThreadSeeds&) = delete;
        ThreadSeeds& operator=(const ThreadSeeds&) = delete;
        ~ThreadSeeds();

      private:
        std::unique_ptr<GrainSeeds> own_;
        GrainSeeds* previous_;
    };

  private:
    std::mutex lock_;
    std::mt19937 engine_;
    std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

}  // namespace talvoren
