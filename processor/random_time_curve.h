#pragma once

#include <memory>

#include "processor/random_time_curve_protocol.h"

namespace talvoren {

// A random keyframed curve in [min, max) that yields one sample per next(), starting at
// `endpoint`. Copies share one curve. Safe to use from several threads.
class RandomTimeCurve : public RandomTimeCurveProtocol {
  public:
    // A period or length below 1 becomes 1.
    RandomTimeCurve(float min, float max, float endpoint, int period, int length, bool jitter);

    float get_min() const override;
    float get_max() const override;
    void set(float min, float max) override;
    void set(float min, float max, int period, int length) override;
    void set(float min, float max, int period, int length, bool jitter) override;
    float next() override;

  private:
    std::shared_ptr<RandomTimeCurveProtocol> impl_;
};

}  // namespace talvoren
