#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <vector>

#include "processor/random_time_curve.h"

namespace talvoren {

class State;

// The random time curves of one effect instance. Before every render, update() writes this
// frame's film-breath variation of print exposure, contrast and colour head, the gate-weave
// transform and the film-damage amount factors into the State, where the kernels read them like
// any other setting. The curves advance once per update, that is once per render call.
class RandomCurveSet {
  public:
    RandomCurveSet() = default;
    RandomCurveSet(const RandomCurveSet&) = delete;
    RandomCurveSet& operator=(const RandomCurveSet&) = delete;

    // Animates `state` in place. Records whose effect is off get their defaults back (their
    // `available` flag stays as the feature mask set it).
    void update(State& state);

  private:
    enum Handle {
        breath_exposure,
        breath_contrast,
        breath_yellow,
        breath_magenta,
        breath_cyan,
        weave_translate_x,
        weave_translate_y,
        weave_rotate,
        handle_count,
    };

    void shape_curves(const State& state);
    float next(Handle handle) { return curves_[handle]->next(); }

    std::array<std::optional<RandomTimeCurve>, handle_count> curves_;
    // One per damage type present at the first update; later types share them in turn.
    std::vector<RandomTimeCurve> patch_curves_;
    std::mutex mutex_;
};

}  // namespace talvoren
