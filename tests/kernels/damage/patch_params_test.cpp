/*
 * Checks how the records of damage patches are laid out, drawn, fitted to a frame and cached. A
 * draw fills a record from the patch settings and leaves its resolution at 0; the fit then sets
 * the resolution from the frame and reference sizes and rescales the record in place. Draws
 * advance engines shared by the tests, so a test that needs a known sequence reseeds them first.
 * The count of negatives is the caller's, passed by reference and changed by the draws. The cache
 * tests build their records by hand and need no draws.
 */
#include "kernels/damage/patch_params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "states/ranged_value.h"

namespace talvoren {
namespace {

// A 3 x 3 unit matrix, which reads the same by rows or by columns.
constexpr float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// Compared as numbers: the solver may leave zeros negative.
bool is_identity(const PatchParams& record) {
    return std::equal(record.warp, record.warp + 9, identity);
}

TEST(PatchParams, TheRecordsLayout) {
    // The five reserved bytes from 71 end at 76, a multiple of four, so no padding follows them.
    EXPECT_EQ(sizeof(PatchParams), 76u);
    const std::pair<std::size_t, std::size_t> fields[] = {
        {offsetof(PatchParams, position), 0},      {offsetof(PatchParams, scale), 8},
        {offsetof(PatchParams, resolution), 16},   {offsetof(PatchParams, rotation), 20},
        {offsetof(PatchParams, warp), 24},         {offsetof(PatchParams, opacity), 60},
        {offsetof(PatchParams, chromaticity), 64}, {offsetof(PatchParams, flip_x), 68},
        {offsetof(PatchParams, flip_y), 69},       {offsetof(PatchParams, negative), 70},
        {offsetof(PatchParams, reserved), 71},
    };
    for (const auto& [offset, expected] : fields) {
        EXPECT_EQ(offset, expected);
    }
}

// The default settings: scale 50 of 0..100 onto 0..2, opacity and chromaticity 100 onto 0..1.
TEST(PatchParams, DrawsFittedToTheFrameStayInTheirRanges) {
    // The values expected for one frame size; the scale bounds are those after the fit.
    struct Frame {
        std::uint64_t width, height;
        float resolution, scale_low, scale_high;
    };
    // The resolution is the frame's longer side over the reference size: 1920 / 3840 = 0.5, which
    // also halves the scale bounds from 0.4..1 to 0.2..0.5.
    const Frame frames[] = {{3840, 2160, 1.0f, 0.4f, 1.0f}, {1920, 1080, 0.5f, 0.2f, 0.5f}};
    const states::PatchState state;
    // Fixed seeds make the checks on the spread of the draws repeatable. The second frame
    // continues the sequence of the first.
    reseed_patch_engines(11, 12);
    for (const Frame& frame : frames) {
        std::set<int> mirrors;
        std::set<float> scales;
        bool warped = false, turned = false;
        for (int i = 0; i < 2000; ++i) {
            // Starting from 0, the decrement gives -1, so no record here is a negative.
            std::int32_t negatives_left = 0;
            PatchParams record = draw_patch_params(state, negatives_left);
            EXPECT_EQ(record.resolution, 0.0f);
            fit_patch_params(record, state.reference_size, frame.width, frame.height);
            EXPECT_EQ(record.resolution, frame.resolution);
            for (float v : {record.position.x, record.position.y}) {
                EXPECT_GE(v, 0.0f);
                EXPECT_LT(v, 1.0f);
            }
            for (float v : {record.scale.x, record.scale.y}) {
                EXPECT_GE(v, frame.scale_low);
                EXPECT_LT(v, frame.scale_high);
                scales.insert(v);
            }
            EXPECT_GE(record.opacity, 0.7f);
            EXPECT_LT(record.opacity, 1.0f);
            EXPECT_EQ(record.chromaticity, 1.0f);
            EXPECT_EQ(record.negative, 0);
            // The reserved bytes must be set, as the reseeding test compares whole records byte by
            // byte.
            EXPECT_EQ(std::vector<std::uint8_t>(record.reserved, record.reserved + 5),
                      std::vector<std::uint8_t>(5, 0));
            // Packs the two flips into 0..3, so the set below shows whether all four combinations
            // came up.
            mirrors.insert(record.flip_x * 2 + record.flip_y);
            warped = warped || !is_identity(record);
            turned = turned || record.rotation != 0.0f;
        }
        // Each frame inserts 4000 scales; many distinct ones show a continuous draw rather than a
        // few fixed steps.
        EXPECT_GT(scales.size(), 1000u);
        EXPECT_EQ(mirrors, (std::set<int>{0, 1, 2, 3}));
        EXPECT_TRUE(warped);
        EXPECT_TRUE(turned);
    }
}

TEST(PatchParams, VariationsSwitchedOffKeepScaleWarpAndRotation) {
    states::PatchState state;
    state.variation_flags = {false, false, false, false};
    for (int i = 0; i < 100; ++i) {
        std::int32_t negatives_left = 0;
        PatchParams record = draw_patch_params(state, negatives_left);
        // A portrait frame: the height, 1920, is the longer side and gives the resolution 0.5.
        fit_patch_params(record, state.reference_size, 1080, 1920);
        // The default scale of 50 maps to 1, and 1 x 0.5 is exact in a float, so equality holds.
        EXPECT_EQ(record.scale.x, 0.5f);
        EXPECT_EQ(record.scale.y, 0.5f);
        EXPECT_TRUE(is_identity(record));
        EXPECT_EQ(record.rotation, 0.0f);
    }
}

// The counter is decremented before it is tested: a frame of 10 patches at balance 50 of 0..100
// starts it at 5 and draws 4 negatives, its first records.
TEST(PatchParams, NegativesAreTheFirstRecordsOfTheFrame) {
    states::PatchState state;
    state.negative_balance.value = 50.0f;
    // 50 maps to 0.5, and 0.5 x 10 = 5; the cast drops any fraction.
    std::int32_t negatives_left =
        static_cast<std::int32_t>(range_remap(state.negative_balance) * 10);
    EXPECT_EQ(negatives_left, 5);
    std::vector<int> negative;
    for (int i = 0; i < 10; ++i) {
        // The same counter runs through all ten draws: 5 falls to 4, 3, 2 and 1, giving negatives,
        // then to 0 and below, giving none.
        negative.push_back(draw_patch_params(state, negatives_left).negative);
    }
    EXPECT_EQ(negative, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(PatchParams, EachFitReadsTheReferenceSizeItIsGiven) {
    PatchParams record;
    record.scale = {0.5f, 0.25f};
    // Copied before the first fit, which changes the scale in place.
    PatchParams other = record;
    fit_patch_params(record, 3840, 3840, 2160);
    // 3840 / 1920 = 2 doubles the scale, 0.5 to 1 and 0.25 to 0.5; a reference size remembered
    // from the call before would leave it as it was.
    fit_patch_params(other, 1920, 3840, 2160);
    EXPECT_EQ(record.resolution, 1.0f);
    EXPECT_EQ(other.resolution, 2.0f);
    EXPECT_EQ(other.scale.x, 1.0f);
    EXPECT_EQ(other.scale.y, 0.5f);
}

TEST(PatchParams, ReseededEnginesRepeatTheirDraws) {
    const states::PatchState state;
    // Mixes all four kinds of draw, so the bytes also depend on the order in which they use the
    // engines.
    auto draw = [&] {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < 5; ++i) {
            std::int32_t negatives_left = 0;
            const PatchParams record = draw_patch_params(state, negatives_left);
            const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
            bytes.insert(bytes.end(), p, p + sizeof record);
            const std::int32_t n = draw_patch_number(2, 4);
            const std::int32_t c = draw_patch_count(15, 25);
            // Both ends of the range can be drawn, unlike the half-open ranges of positions and
            // scales.
            EXPECT_GE(n, 2);
            EXPECT_LE(n, 4);
            EXPECT_GE(c, 15);
            EXPECT_LE(c, 25);
            bytes.push_back(static_cast<std::uint8_t>(n));
            bytes.push_back(static_cast<std::uint8_t>(c));
            // 9 marks an empty result, as it can't be an index among three.
            bytes.push_back(static_cast<std::uint8_t>(draw_patch_index(3).value_or(9)));
        }
        return bytes;
    };
    reseed_patch_engines(5, 6);
    const std::vector<std::uint8_t> first = draw();
    // The first run advanced the engines, so they are reseeded right before the second.
    reseed_patch_engines(5, 6);
    EXPECT_EQ(draw(), first);
    // With nothing to choose from there is no index; with one choice it is 0.
    EXPECT_EQ(draw_patch_index(0), std::nullopt);
    EXPECT_EQ(draw_patch_index(1), 0u);
}

TEST(PatchParamsCache, FrozenSlotsKeepTheirFirstEntries) {
    const auto cache = make_patch_params_cache();
    states::PatchState state;
    state.id = "hairs";
    PatchParams first;
    first.position = {0.25f, 0.75f};
    PatchParams second;
    second.position = {0.5f, 0.5f};

    EXPECT_EQ(impl::patch_params_cache::get(cache, first, state, 3).position.x, 0.25f);
    // The slot is already filled, so the record offered now is ignored and the first comes back.
    EXPECT_EQ(impl::patch_params_cache::get(cache, second, state, 3).position.x, 0.25f);
    EXPECT_EQ(impl::patch_params_cache::get(cache, second, state, 4).position.x, 0.5f);
    // Slot 3 already holds a record but still takes this index, so the two are kept apart.
    EXPECT_EQ(impl::patch_params_cache::get_index(cache, 17, state, 3), 17u);
    EXPECT_EQ(impl::patch_params_cache::get_index(cache, 2, state, 3), 17u);
    EXPECT_EQ(impl::patch_params_cache::get_index(cache, 2, state, 4), 2u);

    // A whole unit of scale, size or negative balance is another key; opacity is not.
    states::PatchState changed = state;
    changed.opacity.value = 10.0f;
    // 50.7 shares the key of 50: the fraction is dropped, where rounding would give 51.
    changed.scale.value = 50.7f;
    EXPECT_EQ(impl::patch_params_cache::get(cache, second, changed, 3).position.x, 0.25f);
    for (states::RangedValue states::PatchState::*setting :
         {&states::PatchState::scale, &states::PatchState::size_balance,
          &states::PatchState::negative_balance}) {
        // Copied afresh from the unchanged state, so just one setting differs from the key stored
        // first.
        states::PatchState other = state;
        (other.*setting).value += 1.0f;
        EXPECT_EQ(impl::patch_params_cache::get(cache, second, other, 3).position.x, 0.5f);
        EXPECT_EQ(impl::patch_params_cache::get_index(cache, 9, other, 3), 9u);
    }
    // Repeated calls hand out the same cache, so entries outlast a single call.
    EXPECT_EQ(patch_params_cache_instance(), patch_params_cache_instance());
}

}  // namespace
}  // namespace talvoren
