/*
 * Checks the sequence that RandomTimeCurve returns from successive next calls: a fixed endpoint,
 * then random keys with straight lines between them, starting over at the endpoint after each
 * cycle. Without jitter a cycle lasts period times length samples. Keys come from the shared
 * random engine, so exact tests seed it first and replay the same draws in an engine of their own.
 * The remaining tests cover what set keeps or resets, how odd arguments are treated and how copies
 * behave.
 */
#include "processor/random_time_curve.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "processor/random_engine.h"

namespace talvoren {
namespace {

constexpr std::uint32_t kSeed = 20240611;

// Takes the curve by reference and moves it on by count samples, so a second call continues where
// the first one stopped.
std::vector<float> samples(RandomTimeCurve& curve, int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(curve.next());
    }
    return values;
}

// Draws of an engine of our own with the shared engine's seed, for the expected keyframes.
class ReferenceDraws {
  public:
    // The bounds must equal those of the curve under test, since each key is a raw engine draw
    // scaled to them. One call to next stands for one key, in the order the curve draws them.
    ReferenceDraws(float min, float max) : engine_(kSeed), distribution_(min, max) {}
    float next() { return distribution_(engine_); }

  private:
    std::mt19937 engine_;
    std::uniform_real_distribution<float> distribution_;
};

TEST(RandomTimeCurve, PeriodOneStartsAtEndpointThenOneNewKeyPerCall) {
    random_engine::seed(kSeed);
    RandomTimeCurve curve(-2.0f, 3.0f, 0.5f, 1, 4, false);
    ReferenceDraws draws(-2.0f, 3.0f);
    // A cycle of four: endpoint and three keys, then the next cycle starts at the endpoint again.
    std::vector<float> expected{0.5f, draws.next(), draws.next(), draws.next(), 0.5f};
    expected.push_back(draws.next());
    EXPECT_EQ(samples(curve, 6), expected);
}

TEST(RandomTimeCurve, LongerPeriodWalksLinearlyBetweenKeys) {
    random_engine::seed(kSeed);
    // Period 4 and length 2 put the endpoint at sample 0 and keys at 4 and 8. The eight samples
    // cover 0 to 7, so the second key is approached but not reached. A first key of 0.8 would give
    // 0, 0.2, 0.4, 0.6, 0.8.
    RandomTimeCurve curve(0.0f, 1.0f, 0.0f, 4, 2, false);
    ReferenceDraws draws(0.0f, 1.0f);
    const float key4 = draws.next();
    const float key8 = draws.next();
    const std::vector<float> values = samples(curve, 8);
    const std::vector<float> expected{0.0f,
                                      key4 * 0.25f,
                                      key4 * 0.5f,
                                      key4 * 0.75f,
                                      key4,
                                      key4 + (key8 - key4) * 0.25f,
                                      (key4 + key8) / 2,
                                      key4 + (key8 - key4) * 0.75f};
    ASSERT_EQ(values.size(), expected.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_FLOAT_EQ(values[i], expected[i]) << "sample " << i;
    }
}

TEST(RandomTimeCurve, SameSeedGivesSameSamples) {
    // Runs with and without jitter, because jitter must be as repeatable from the seed as the keys
    // are. Forty samples span more than two of the unjittered 15-sample cycles.
    for (bool jitter : {false, true}) {
        random_engine::seed(kSeed);
        RandomTimeCurve first(-1.0f, 1.0f, 0.0f, 3, 5, jitter);
        const std::vector<float> expected = samples(first, 40);
        random_engine::seed(kSeed);
        RandomTimeCurve second(-1.0f, 1.0f, 0.0f, 3, 5, jitter);
        EXPECT_EQ(samples(second, 40), expected) << "jitter " << jitter;
    }
}

// Each endpoint lies inside its own bounds, so a line between two points of the curve cannot leave
// them. The row with both bounds at 0 covers an empty range, where each sample has to be exactly
// 0.
TEST(RandomTimeCurve, SamplesStayInRange) {
    struct Case {
        float min, max, endpoint;
        int period, length;
        bool jitter;
    };
    const Case cases[] = {
        {-0.5f, 1.3f, 1.0f, 1, 24, false}, {-0.5f, 1.3f, 1.0f, 7, 3, true},
        {-4.0f, 4.0f, 0.0f, 12, 2, false}, {-4.0f, 4.0f, 0.0f, 12, 2, true},
        {0.0f, 0.0f, 0.0f, 5, 5, true},    {2.0f, 3.0f, 2.5f, 2, 9, true},
    };
    random_engine::seed(kSeed);
    for (const Case& c : cases) {
        RandomTimeCurve curve(c.min, c.max, c.endpoint, c.period, c.length, c.jitter);
        for (float value : samples(curve, 300)) {
            ASSERT_GE(value, c.min) << "period " << c.period << " jitter " << c.jitter;
            ASSERT_LE(value, c.max) << "period " << c.period << " jitter " << c.jitter;
        }
    }
}

TEST(RandomTimeCurve, UnchangedSetKeepsKeysAndPosition) {
    random_engine::seed(kSeed);
    RandomTimeCurve untouched(-1.0f, 1.0f, 0.0f, 3, 4, false);
    const std::vector<float> expected = samples(untouched, 10);

    random_engine::seed(kSeed);
    RandomTimeCurve curve(-1.0f, 1.0f, 0.0f, 3, 4, false);
    // Five samples at period 3 stop between the keys at 3 and 6. If set restarted the curve or
    // drew new keys, the next five samples would differ from those of the untouched curve.
    std::vector<float> values = samples(curve, 5);
    curve.set(-1.0f, 1.0f, 3, 4);
    for (float value : samples(curve, 5)) {
        values.push_back(value);
    }
    EXPECT_EQ(values, expected);
}

TEST(RandomTimeCurve, ChangedSetRestartsAtEndpoint) {
    random_engine::seed(kSeed);
    RandomTimeCurve curve(-1.0f, 1.0f, 0.25f, 1, 10, false);
    // The values are not needed; this moves the curve off its endpoint so that a restart can be
    // seen.
    samples(curve, 3);
    curve.set(-2.0f, 2.0f, 1, 10);
    // set takes no endpoint, so the one given to the constructor still applies after the bounds
    // change.
    EXPECT_EQ(curve.next(), 0.25f);
    EXPECT_EQ(curve.get_min(), -2.0f);
    EXPECT_EQ(curve.get_max(), 2.0f);
}

TEST(RandomTimeCurve, TwoArgumentSetUsesPeriodOneAndLength24) {
    random_engine::seed(kSeed);
    RandomTimeCurve curve(0.0f, 1.0f, 0.75f, 5, 2, false);
    curve.set(0.0f, 2.0f);
    // Period 1, length 24: the endpoint comes back every 24 samples.
    const std::vector<float> values = samples(curve, 25);
    EXPECT_EQ(values[0], 0.75f);
    EXPECT_EQ(values[24], 0.75f);
    EXPECT_NE(values[1], 0.75f);
}

TEST(RandomTimeCurve, PeriodOrLengthBelowOneActsAsOne) {
    struct Case {
        int period, length;
    };
    for (const Case& c : {Case{0, 0}, Case{-3, 1}, Case{1, -2}, Case{0, -1}}) {
        // Period 1 and length 1: the cycle is the endpoint alone.
        RandomTimeCurve built(-1.0f, 1.0f, 0.5f, c.period, c.length, false);
        // Starts from valid values and receives the odd ones through set, so the constructor and
        // set are both held to the same lower limit of one.
        RandomTimeCurve reset(-1.0f, 1.0f, 0.5f, 1, 1, false);
        reset.set(-1.0f, 1.0f, c.period, c.length, false);
        // Four calls are four whole cycles of one sample each. A length above one would let a
        // random key appear in place of 0.5.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(built.next(), 0.5f) << c.period << "/" << c.length;
            EXPECT_EQ(reset.next(), 0.5f) << c.period << "/" << c.length;
        }
    }
}

TEST(RandomTimeCurve, BoundsGivenReversedAreOrdered) {
    // The larger bound comes first. The getters must report the pair in order, and ten cycles of
    // three samples must stay within it.
    RandomTimeCurve curve(1.0f, -1.0f, 0.0f, 1, 3, false);
    EXPECT_EQ(curve.get_min(), -1.0f);
    EXPECT_EQ(curve.get_max(), 1.0f);
    for (float value : samples(curve, 30)) {
        EXPECT_GE(value, -1.0f);
        EXPECT_LE(value, 1.0f);
    }
}

TEST(RandomTimeCurve, CopiesShareOneCurve) {
    RandomTimeCurve curve(-1.0f, 1.0f, 0.5f, 1, 3, false);
    RandomTimeCurve copy = curve;
    // Advancing the copy also advances the original. With separate state, the original's first
    // sample would be 0.5 as well.
    EXPECT_EQ(copy.next(), 0.5f);
    EXPECT_NE(curve.next(), 0.5f);  // the shared curve has moved past its endpoint
}

}  // namespace
}  // namespace talvoren
