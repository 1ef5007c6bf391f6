/*
 * Turns random curves into per-frame settings and writes them into the State it is given. Each
 * update first fits the curves to the current settings, then works out a weight for each effect,
 * and then writes print, colour head, gate weave and damage values from the draws times these
 * weights. An effect that is off gets weight 0. One mutex covers the whole update, so concurrent
 * calls on one set take turns.
 */
#include "processor/random_curve_set.h"

#include <algorithm>
#include <cmath>

#include "states/state.h"

namespace talvoren {

namespace {

// Film-damage amount curves: mostly full strength, now and then far less.
constexpr float patch_curve_min = -0.5f;
// The range overshoots the 0.01 to 1 clamp in update() at both ends: a draw of 1.3 at full weight
// becomes 1, and one of -0.5 becomes 0.01.
constexpr float patch_curve_max = 1.3f;
constexpr float patch_curve_endpoint = 1.0f;

// A curve symmetric about 0 with the strength of the setting.
void shape(std::optional<RandomTimeCurve>& curve, const states::TimeCurve& strength, int period,
           int length) {
    // The curve object is created on first use and afterwards only given new limits and timing.
    const float reach = range_remap(strength.impact);
    if (curve) {
        curve->set(-reach, reach, period, length);
    } else {
        curve.emplace(-reach, reach, 0.0f, period, length, false);
    }
}

}  // namespace

void RandomCurveSet::shape_curves(const State& state) {
    const states::FilmBreath& breath = state.film_breath;
    shape(curves_[breath_exposure], breath.exposure, breath.period, breath.length);
    shape(curves_[breath_contrast], breath.contrast, breath.period, breath.length);
    shape(curves_[breath_yellow], breath.color, breath.period, breath.length);
    shape(curves_[breath_magenta], breath.color, breath.period, breath.length);
    shape(curves_[breath_cyan], breath.color, breath.period, breath.length);
    const states::GateWeave& weave = state.gate_weave;
    shape(curves_[weave_translate_x], weave.translate_curve_x, weave.period, weave.length);
    shape(curves_[weave_translate_y], weave.translate_curve_y, weave.period, weave.length);
    shape(curves_[weave_rotate], weave.rotate, weave.period, weave.length);

    const states::FilmDamage& damage = state.film_damage;
    if (patch_curves_.empty()) {
        // At least one curve is made even without damage types, so the modulo in update() never
        // divides by zero. The count is fixed from then on.
        const std::size_t count = std::max<std::size_t>(damage.get_damage_types().size(), 1);
        for (std::size_t i = 0; i < count; ++i) {
            patch_curves_.emplace_back(patch_curve_min, patch_curve_max, patch_curve_endpoint,
                                       damage.period, damage.length, damage.period_jitter);
        }
    } else {
        for (RandomTimeCurve& curve : patch_curves_) {
            curve.set(patch_curve_min, patch_curve_max, damage.period, damage.length,
                      damage.period_jitter);
        }
    }
}

void RandomCurveSet::update(State& state) {
    std::lock_guard guard(mutex_);
    // Has to come before the first next(), which dereferences optionals that are empty until
    // shaped.
    shape_curves(state);

    const State& defaults = default_state();
    const float opacity = range_remap(state.output.opacity);
    const float breath = state.film_breath.enabled ? range_remap(state.film_breath.impact) : 0.0f;
    const float weave =
        state.gate_weave.enabled ? range_remap(state.gate_weave.impact) * opacity : 0.0f;
    const float damage_weight = state.film_damage.enabled ? opacity : 0.0f;

    states::Print& print = state.print_options;
    // With print on, breath is added to the values already in the State, so passing the same State
    // twice would add it twice. With print off and breath on, the breath alone replaces them; with
    // both off the defaults return.
    if (print.enabled) {
        print.exposure += next(breath_exposure) * breath;
        print.tonal_contrast.value += next(breath_contrast) * breath;
    } else if (state.film_breath.enabled) {
        print.exposure = next(breath_exposure) * breath;
        print.tonal_contrast.value = next(breath_contrast) * breath;
    } else {
        print.exposure = defaults.print_options.exposure;
        print.tonal_contrast.value = defaults.print_options.tonal_contrast.value;
    }

    states::ColorHead& head = print.color_head;
    if (head.enabled) {
        head.yellow.value += next(breath_yellow) * breath;
        head.magenta.value += next(breath_magenta) * breath;
        head.cyan.value += next(breath_cyan) * breath;
    } else if (state.film_breath.enabled) {
        head.yellow.value = next(breath_yellow) * breath;
        head.magenta.value = next(breath_magenta) * breath;
        head.cyan.value = next(breath_cyan) * breath;
    } else {
        // The feature mask decides whether the colour head exists; the defaults must not.
        const bool available = head.available;
        head = defaults.print_options.color_head;
        head.available = available;
    }

    states::GateWeave& gate = state.gate_weave;
    gate.translate_x = next(weave_translate_x) * weave;
    gate.translate_y = next(weave_translate_y) * weave;
    gate.angle = next(weave_rotate) * weave;
    gate.scale = 1.0f;
    if (gate.auto_zoom && gate.enabled) {
        // The zoom uses the curves' limits, not this frame's draws, so it holds steady while the
        // settings do. With shift 0.04, turn 0.1 and weave 0.5, reach is max(0.2, about 0.1) = 0.2
        // and scale is 1 / 1.1, about 0.91.
        const float shift = std::max(std::fabs(curves_[weave_translate_x]->get_max()),
                                     std::fabs(curves_[weave_translate_y]->get_max()));
        const float turn = std::fabs(curves_[weave_rotate]->get_max());
        const float reach = std::max(std::sqrt(shift), std::fabs(std::tan(turn)));
        gate.scale = 1.0f / (weave * reach + 1.0f);
    }
    if (!gate.enabled) {
        gate.translate_x = 0.0f;
        gate.translate_y = 0.0f;
        gate.angle = 0.0f;
    }

    states::FilmDamage& damage = state.film_damage;
    if (damage.enabled && !damage.freeze) {
        std::size_t j = 0;
        // `type` is a copy, so the new factor counts only once set_damage_type() hands it back.
        for (states::PatchState type : damage.get_damage_types()) {
            // Types beyond the curve count wrap around: with two curves, five types use 0, 1, 0,
            // 1, 0, and a shared curve advances once for each of them.
            j %= patch_curves_.size();
            float factor = 1.0f;
            // Without jitter, or with a period below 2, the factor stays 1 whatever the opacity,
            // and the patch curve does not advance.
            if (damage.amount_jitter && damage.period >= 2) {
                factor = std::clamp(patch_curves_[j].next() * damage_weight, 0.01f, 1.0f);
            }
            type.amount_factor = factor;
            damage.set_damage_type(type);
            ++j;
        }
    }
}

}  // namespace talvoren
