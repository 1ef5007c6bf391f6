#pragma once

namespace talvoren {

// A smooth random signal that yields one sample per call to next(). Curves advance per call, not
// by frame time: the caller decides how often a new sample is wanted (once per render).
class RandomTimeCurveProtocol {
  public:
    virtual float get_min() const = 0;
    virtual float get_max() const = 0;
    // The same as set(min, max, 1, 24).
    virtual void set(float min, float max) = 0;
    // The same as set(min, max, period, length, false).
    virtual void set(float min, float max, int period, int length) = 0;
    // Changes the range and shape. Keyframes are drawn anew on the next sample when the range,
    // jitter, period or length changed; unchanged arguments keep the keys and the position.
    virtual void set(float min, float max, int period, int length, bool jitter) = 0;
    virtual float next() = 0;
    virtual ~RandomTimeCurveProtocol() = default;
};

}  // namespace talvoren
