/*
 * Forwards each call to a RandomTimeCurveImpl that does the work, which keeps the template out of
 * this class's callers.
 */
#include "processor/random_time_curve.h"

#include <random>

#include "processor/random_time_curve_impl.h"

namespace talvoren {

// Fixes the distribution to uniform floats; the curve object reaches its implementation through a
// shared pointer.
RandomTimeCurve::RandomTimeCurve(float min, float max, float endpoint, int period, int length,
                                 bool jitter)
    : impl_(std::make_shared<RandomTimeCurveImpl<std::uniform_real_distribution<float>>>(
          min, max, endpoint, period, length, jitter)) {}

float RandomTimeCurve::get_min() const {
    return impl_->get_min();
}

float RandomTimeCurve::get_max() const {
    return impl_->get_max();
}

// The shorter overloads pass on only the limits, or limits and timing, without naming the
// remaining settings.
void RandomTimeCurve::set(float min, float max) {
    impl_->set(min, max);
}

void RandomTimeCurve::set(float min, float max, int period, int length) {
    impl_->set(min, max, period, length);
}

void RandomTimeCurve::set(float min, float max, int period, int length, bool jitter) {
    impl_->set(min, max, period, length, jitter);
}

float RandomTimeCurve::next() {
    return impl_->next();
}

}  // namespace talvoren
