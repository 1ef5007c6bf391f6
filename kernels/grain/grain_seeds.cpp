#include "kernels/grain/grain_seeds.h"

#include <algorithm>
#include <cmath>

namespace talvoren {

GrainSeeds::GrainSeeds() : engine_(std::random_device{}()) {}

float GrainSeeds::draw() {
    double unit = 0.0;
    {
        std::lock_guard guard(lock_);
        unit = unit_(engine_);
    }
    // Doubles just below 1 round up to 1.0f.
    return std::min(static_cast<float>(unit), std::nextafter(1.0f, 0.0f));
}

void GrainSeeds::reseed(std::uint32_t seed) {
    std::lock_guard guard(lock_);
    engine_.seed(seed);
    unit_.reset();
}

}  // namespace talvoren
