/*
 * Checks that both bloom radii are fixed multiples of the remapped diffusion setting, 12 times for
 * the emitter and 36 times for the wide blur, so the default's 0.7 gives 8.4 and 25.2.
 */
#include "kernels/bloom/bloom_radius.h"

#include <gtest/gtest.h>

namespace talvoren {
namespace {

struct RadiusCase {
    const char* name;
    // Value, input minimum and maximum, then output minimum and maximum. The remap is not clamped:
    // 150 in 0..100 onto 0..1 gives 1.5, hence radii of 18 and 54.
    states::RangedValue diffusion;
    float emitter_radius;
    float blur_radius;
};

class BloomRadiusTest : public testing::TestWithParam<RadiusCase> {};

TEST_P(BloomRadiusTest, ScalesTheRemappedDiffusion) {
    states::Bloom bloom;
    bloom.bloom.diffusion_amount = GetParam().diffusion;
    EXPECT_FLOAT_EQ(bloom_emitter_radius(bloom.bloom), GetParam().emitter_radius);
    EXPECT_FLOAT_EQ(bloom_blur_radius(bloom), GetParam().blur_radius);
}

INSTANTIATE_TEST_SUITE_P(
    Diffusion, BloomRadiusTest,
    testing::Values(
        // The default record: 70 in 0..100 onto 0..1.
        RadiusCase{"default", {70.0f, 0.0f, 100.0f, 0.0f, 1.0f}, 8.4f, 25.2f},
        RadiusCase{"at_minimum", {0.0f, 0.0f, 100.0f, 0.5f, 2.0f}, 6.0f, 18.0f},
        RadiusCase{"at_maximum", {100.0f, 0.0f, 100.0f, 0.5f, 2.0f}, 24.0f, 72.0f},
        RadiusCase{"above_range_extrapolates", {150.0f, 0.0f, 100.0f, 0.0f, 1.0f}, 18.0f, 54.0f},
        RadiusCase{"below_range_extrapolates", {-50.0f, 0.0f, 100.0f, 0.0f, 1.0f}, -6.0f, -18.0f}),
    [](const testing::TestParamInfo<RadiusCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvoren
