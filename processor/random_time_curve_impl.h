#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

#include "processor/random_engine.h"
#include "processor/random_time_curve_protocol.h"

namespace talvoren {

// Keyframes drawn from Distribution, walked linearly one sample per next(). A cycle holds
// `length` segments of `period` samples; the first keyframe is `endpoint`, and new keyframes are
// drawn at the start of every cycle.
template <class Distribution>
class RandomTimeCurveImpl : public RandomTimeCurveProtocol {
  public:
    RandomTimeCurveImpl(float min, float max, float endpoint, int period, int length, bool jitter)
        : distribution_(std::min(min, max), std::max(min, max)),
          endpoint_(endpoint),
          period_(at_least_one(period)),
          length_(at_least_one(length)),
          jitter_(jitter) {}

    float get_min() const override {
        std::lock_guard guard(lock_);
        return distribution_.a();
    }

    float get_max() const override {
        std::lock_guard guard(lock_);
        return distribution_.b();
    }

    void set(float min, float max) override { set(min, max, 1, 24); }

    void set(float min, float max, int period, int length) override {
        set(min, max, period, length, false);
    }

    // Bounds given the wrong way round are swapped, and a period or length below 1 becomes 1:
    // the distribution needs min <= max, and the key table needs at least one segment.
    void set(float min, float max, int period, int length, bool jitter) override {
        std::lock_guard guard(lock_);
        const float low = std::min(min, max);
        const float high = std::max(min, max);
        period = at_least_one(period);
        length = at_least_one(length);
        bool range_changed = false;
        if (low != distribution_.a() || high != distribution_.b() || jitter != jitter_) {
            distribution_ = Distribution(low, high);
            range_changed = true;
        }
        jitter_ = jitter;
        const bool period_changed = period != period_;
        period_ = period;
        if (length != length_) {
            length_ = length;
            keys_.clear();
        } else if (period_changed || range_changed) {
            keys_.clear();
        }
    }

    float next() override {
        std::lock_guard guard(lock_);
        const int cycle = period_ * length_;
        if (frame_ >= cycle || frame_ == 0 || keys_.empty()) {
            draw_keys(cycle);
        }
        float span_scale = 1.0f;
        float step_scale = 1.0f;
        if (jitter_) {
            span_scale = random_engine::draw_unit();
            step_scale = random_engine::draw_unit();
        }
        const int span = static_cast<int>(static_cast<float>(period_) * span_scale);
        if (frame_ != 0 && frame_ % period_ == 0) {
            segment_start_ += span;
        }
        const float from = keys_[segment_start_];
        const float to = keys_[segment_start_ + span];
        const float offset = static_cast<float>(frame_ - segment_start_);
        float t = offset / static_cast<float>(span != 0 ? span : period_);
        // A jittered segment lags behind the frame count, which would carry t past 1 and the
        // sample outside its two keys; the walk stops at the far key instead.
        t = std::clamp(t * step_scale, 0.0f, 1.0f);
        ++frame_;
        return from + (to - from) * t;
    }

  private:
    static int at_least_one(int value) { return std::max(value, 1); }

    void draw_keys(int cycle) {
        const int count = cycle + period_;
        keys_.assign(static_cast<std::size_t>(count), 0.0f);
        const int step = jitter_ ? 1 : period_;
        for (int k = 0; k < count; k += step) {
            keys_[k] = (k == 0 || k == count - 1) ? endpoint_ : random_engine::draw(distribution_);
        }
        frame_ = 0;
        segment_start_ = 0;
    }

    Distribution distribution_;
    float endpoint_;
    int period_;
    int length_;
    int frame_ = 0;
    int segment_start_ = 0;
    std::vector<float> keys_;
    bool jitter_;
    mutable std::mutex lock_;
};

}  // namespace talvoren
