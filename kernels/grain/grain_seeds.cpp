/*
 * Supplies random numbers from a locked engine that can be reseeded, and lets a thread put its own
 * seeded source in front of the others while a ThreadSeeds lives.
 */
#include "kernels/grain/grain_seeds.h"

#include <algorithm>
#include <cmath>

#include "platform/thread_overrides.h"

namespace talvoren {

namespace {

// The threads' own seeds while a ThreadSeeds lives on each.
platform::ThreadOverrides<GrainSeeds>& thread_seeds() {
    static platform::ThreadOverrides<GrainSeeds> registry;
    return registry;
}

}  // namespace

GrainSeeds::GrainSeeds() : engine_(std::random_device{}()) {}

float GrainSeeds::draw() {
    // The second test ends the redirection: inside own->draw() the lookup finds the same object
    // again, which must then draw itself.
    if (GrainSeeds* own = thread_seeds().find(); own && own != this) {
        return own->draw();
    }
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
    // Drops values the distribution may have kept, so equal seeds give equal sequences.
    unit_.reset();
}

GrainSeeds::ThreadSeeds::ThreadSeeds(std::uint32_t seed) : own_(std::make_unique<GrainSeeds>()) {
    own_->reseed(seed);
    previous_ = thread_seeds().exchange(own_.get());
}

GrainSeeds::ThreadSeeds::~ThreadSeeds() {
    // Puts back the outer source, so scopes can nest. This runs before own_ is destroyed, so the
    // registry is not left pointing at a dead object.
    thread_seeds().exchange(previous_);
}

}  // namespace talvoren
