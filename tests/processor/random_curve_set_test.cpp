/*
 * Checks how RandomCurveSet rewrites a State once per frame: print exposure, gate weave shift,
 * angle and zoom, and the amount factor of each damage type. update edits the State it is given,
 * so tests that need a constant base pass a fresh copy per frame. The curves draw from the shared
 * random engine, so a test that predicts exact values seeds that engine just before the update
 * that draws the keys. The other tests check bounds or values that do not depend on the draws.
 */
#include "processor/random_curve_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "processor/random_engine.h"
#include "states/state.h"

namespace talvoren {
namespace {

constexpr std::uint32_t kSeed = 77;

// Id and name are the same text. An id that is not yet in the list makes set_damage_type add an
// entry, which the last test relies on when it expects two more types.
states::PatchState damage_type(const std::string& id) {
    states::PatchState type;
    type.id = id;
    type.name = id;
    return type;
}

TEST(RandomCurveSet, EffectsOffRestoreDefaultsAndStillTheGate) {
    RandomCurveSet curves;
    State state;
    state.print_options.enabled = false;
    state.print_options.exposure = 2.5f;
    state.print_options.tonal_contrast.value = 30.0f;
    state.print_options.color_head.available = false;
    state.print_options.color_head.yellow.value = 12.0f;
    // None of these four is a rest value, so the zeros and the scale of 1 checked below must have
    // been written by update.
    state.gate_weave.translate_x = 0.3f;
    state.gate_weave.translate_y = -0.2f;
    state.gate_weave.angle = 0.1f;
    state.gate_weave.scale = 0.9f;

    curves.update(state);

    const State& defaults = default_state();
    EXPECT_EQ(state.print_options.exposure, defaults.print_options.exposure);
    EXPECT_EQ(state.print_options.tonal_contrast.value,
              defaults.print_options.tonal_contrast.value);
    EXPECT_EQ(state.print_options.color_head.yellow, defaults.print_options.color_head.yellow);
    // Whether the colour head exists is the feature mask's decision, not the defaults'.
    EXPECT_FALSE(state.print_options.color_head.available);
    EXPECT_EQ(state.gate_weave.translate_x, 0.0f);
    EXPECT_EQ(state.gate_weave.translate_y, 0.0f);
    EXPECT_EQ(state.gate_weave.angle, 0.0f);
    EXPECT_EQ(state.gate_weave.scale, 1.0f);
}

TEST(RandomCurveSet, EnabledPrintAndColourHeadKeepTheirSettingsWhenBreathIsOff) {
    RandomCurveSet curves;
    State state;
    state.print_options.enabled = true;
    state.print_options.exposure = 1.5f;
    state.print_options.color_head.enabled = true;
    state.print_options.color_head.cyan.value = -7.0f;
    for (int frame = 0; frame < 5; ++frame) {
        // update writes into its argument. A copy keeps the base at 1.5 and -7 for each frame, so
        // a change made in one frame cannot hide or build on another.
        State copy = state;
        curves.update(copy);
        EXPECT_EQ(copy.print_options.exposure, 1.5f);
        EXPECT_EQ(copy.print_options.color_head.cyan.value, -7.0f);
    }
}

TEST(RandomCurveSet, FilmBreathVariesPrintExposureWithinItsStrength) {
    random_engine::seed(kSeed);
    RandomCurveSet curves;
    State state;
    state.film_breath.enabled = true;
    // With period 1 a curve takes a new key on each frame instead of walking slowly towards one,
    // so 30 frames give many independent samples.
    state.film_breath.period = 1;
    state.print_options.enabled = true;
    state.print_options.exposure = 1.0f;
    // Strength: 10 on 0..100 mapped onto 0..0.2, at full impact.
    const float reach = 0.02f;
    bool varied = false;
    for (int frame = 0; frame < 30; ++frame) {
        State copy = state;
        curves.update(copy);
        const float exposure = copy.print_options.exposure;
        if (frame == 0) {
            EXPECT_EQ(exposure, 1.0f);  // every curve starts at 0
        }
        EXPECT_GE(exposure, 1.0f - reach - 1e-6f);
        EXPECT_LE(exposure, 1.0f + reach + 1e-6f);
        // The bounds alone would also pass if the exposure never moved; this flag makes sure that
        // it does.
        varied = varied || exposure != 1.0f;
    }
    EXPECT_TRUE(varied);
}

TEST(RandomCurveSet, GateWeaveZoomsToHideTheLargestShift) {
    RandomCurveSet curves;
    State state;
    state.gate_weave.enabled = true;
    state.gate_weave.auto_zoom = true;
    curves.update(state);
    // Shifts of 10 on 0..100 mapped onto 0..0.0025, rotation 5 on 0..100 onto 0..0.01, full
    // impact and opacity: the larger of sqrt(0.00025) and tan(0.0005) sets the zoom.
    const float expected = 1.0f / (std::sqrt(0.00025f) + 1.0f);
    EXPECT_NEAR(state.gate_weave.scale, expected, 1e-6f);

    for (int frame = 0; frame < 20; ++frame) {
        curves.update(state);
        EXPECT_LE(std::fabs(state.gate_weave.translate_x), 0.00025f + 1e-9f);
        EXPECT_LE(std::fabs(state.gate_weave.angle), 0.0005f + 1e-9f);
    }

    // Weave stays enabled here. The scale left below 1 by the earlier frames must be written back
    // to 1, not merely left alone.
    state.gate_weave.auto_zoom = false;
    curves.update(state);
    EXPECT_EQ(state.gate_weave.scale, 1.0f);
}

TEST(RandomCurveSet, JitteredAmountsAtPeriodOneAreFull) {
    RandomCurveSet curves;
    State state;
    state.film_damage.set_damage_type(damage_type("extra"));
    state.film_damage.enabled = true;
    state.film_damage.amount_jitter = true;
    state.film_damage.period = 1;
    // Half opacity is set so that a weight of 0.5 would show in the factors. At period 1 neither
    // that weight nor the jitter may lower them: each type stays at 1.0, and three frames show
    // that this is not just the curve's starting value.
    state.output.opacity.value = 50.0f;
    for (int frame = 0; frame < 3; ++frame) {
        curves.update(state);
        for (const states::PatchState& type : state.film_damage.get_damage_types()) {
            EXPECT_EQ(type.amount_factor, 1.0f) << type.id;
        }
    }
}

TEST(RandomCurveSet, LaterDamageTypesShareTheFirstCurves) {
    RandomCurveSet curves;
    State state;
    const std::size_t initial = state.film_damage.get_damage_types().size();
    // The two later types fall back on curves 0 and 1, so the expected values below need at least
    // two curves to exist.
    ASSERT_GE(initial, 2u);
    // The first update makes one amount curve per damage type and draws the other curves' keys.
    curves.update(state);

    state.film_damage.set_damage_type(damage_type("later_a"));
    state.film_damage.set_damage_type(damage_type("later_b"));
    state.film_damage.enabled = true;
    state.film_damage.amount_jitter = true;
    state.film_damage.period = 2;
    state.film_damage.length = 2;
    state.film_damage.period_jitter = false;
    state.output.opacity.value = 50.0f;  // weight 0.5
    // Seeded after the first update, so that the keys drawn by the second one start at the head of
    // the sequence that the reference engine below repeats.
    random_engine::seed(kSeed);
    curves.update(state);

    // Each curve (period 2, length 2, starting at 1.0) draws its keys at 2 and 4 when first
    // sampled; the two later types take the second sample of curves 0 and 1: halfway to key 2.
    std::mt19937 engine(kSeed);
    std::uniform_real_distribution<float> keys(-0.5f, 1.3f);
    std::vector<float> draws;
    // Curves draw one after the other, two keys each: curve 0 takes draws 0 and 1, curve 1 takes
    // draws 2 and 3. The key at 2 of curve 1 is therefore draws[2], not draws[1].
    for (std::size_t i = 0; i < 2 * initial; ++i) {
        draws.push_back(keys(engine));
    }
    // The original types take the first sample of their own curve, 1.0, times the weight 0.5.
    std::vector<float> expected(initial, 0.5f);
    // The second sample lies midway between the start 1.0 and the key at 2, then gets the weight.
    // A key of -0.5 gives 0.5 * 0.5 / 2 = 0.125, and a key of 1.3 gives 0.5 * 2.3 / 2 = 0.575.
    expected.push_back(std::clamp(0.5f * (1.0f + draws[0]) / 2, 0.01f, 1.0f));
    expected.push_back(std::clamp(0.5f * (1.0f + draws[2]) / 2, 0.01f, 1.0f));

    const std::vector<states::PatchState> types = state.film_damage.get_damage_types();
    ASSERT_EQ(types.size(), initial + 2);
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_FLOAT_EQ(types[i].amount_factor, expected[i]) << types[i].id;
    }
}

}  // namespace
}  // namespace talvoren
