/*
 * Checks the blur section from its described parameters to the State a render gets, with the blur
 * added to both feature masks. Radii are read at the frame time and the checkboxes at their
 * current value, so keys on the two kinds act differently. The gang works at edit time: it copies
 * an edited radius into the other two sliders, and a render then just reads them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/section_fixture.h"

namespace {

using talvoren::State;

// The fixture's default mask 0x805 with 0x40000000 added.
constexpr std::uint32_t with_blur = 0x40000805;
constexpr char group_id[] = "blurGroup";
constexpr char red[] = "blurRRadius";
constexpr char green[] = "blurGRadius";
constexpr char blue[] = "blurBRadius";
constexpr char gang[] = "blurGang";
constexpr char enabled[] = "blurEnabled";
constexpr char legacy[] = "blurLegacy";

class BlurContextTest : public SectionFixture {
  protected:
    // Set in the constructor because SetUp reads both masks when it describes the plug-in and
    // makes the instance.
    BlurContextTest() {
        described_features = with_blur;
        features = with_blur;
    }
};

TEST_F(BlurContextTest, DescribesThreeRadiiAndThreeCheckboxesInAnOpenGroup) {
    const ParamTable rows{
        group(group_id, Labels(3, "Blur"), "Blur", true),
        slider(red, group_id, "Red Radius", "Apply Blur Red Channel", 4, 0, 120, 1),
        slider(green, group_id, "Green Radius", "Apply Blur Green Channel", 4, 0, 120, 1),
        slider(blue, group_id, "Blue Radius", "Apply Blur Blue Channel", 4, 0, 120, 1),
        checkbox(gang, group_id, Labels(3, "Gang"), 1),
        checkbox(enabled, group_id, Labels(3, "Enabled"), 0),
        checkbox(legacy, group_id, Labels(3, "Legacy"), 0),
    };
    expect_section(effect().params(), rows);
}

// Enabled defaults to on only when the second mask is the blur alone.
class BlurEnabledDefaultTest : public BlurContextTest,
                               public ::testing::WithParamInterface<std::pair<std::uint32_t, int>> {
  protected:
    // The base constructor has already set the two main masks; this adds the second one, still
    // ahead of SetUp.
    BlurEnabledDefaultTest() { second_features = GetParam().first; }
};

TEST_P(BlurEnabledDefaultTest, FollowsTheWholeSecondMask) {
    EXPECT_EQ(param(enabled).properties.get_int(kOfxParamPropDefault), GetParam().second);
}

// Both masks contain 0x40000000, so a test of that bit alone would give 1 twice. The extra 0x800
// in the second mask must turn the default to 0.
INSTANTIATE_TEST_SUITE_P(SecondMasks, BlurEnabledDefaultTest,
                         ::testing::Values(std::pair{0x40000000u, 1}, std::pair{0x40000800u, 0}));

TEST_F(BlurContextTest, EveryParameterLandsInItsFieldAtRender) {
    const std::span<const FieldRow> rows = section_fields::blur();
    expect_fields_at_render(rows);
}

TEST_F(BlurContextTest, TheCheckboxesTakeTheirCurrentValuesAndTheRadiiTheFrameTime) {
    // At time 10 the key holds 0, yet Enabled is expected to be true: reading the checkbox at the
    // frame time would fail here. The red radius, keyed at the same times, must give its value at
    // 10, which is 100.
    param(enabled).value.set_key(0.0, std::vector<int>{1});
    param(enabled).value.set_key(10.0, std::vector<int>{0});
    param(red).value.set_key(0.0, std::vector<double>{0.0});
    param(red).value.set_key(10.0, std::vector<double>{100.0});
    const talvoren::states::Blur blur = render(10.0).blur;
    EXPECT_TRUE(blur.enabled);
    EXPECT_EQ(blur.red_radius.value, 100.0f);
}

TEST_F(BlurContextTest, TheGangCarriesAnEditedRadiusToTheOtherTwo) {
    // Gang is on by default, so one edit of green is enough to move red and blue.
    set_double(green, 7.0);
    EXPECT_EQ(double_value(red), 7.0);
    EXPECT_EQ(double_value(green), 7.0);
    EXPECT_EQ(double_value(blue), 7.0);

    // With the gang off, green goes to 9 alone. The others keep the 7 they were given and don't
    // fall back to their default of 4.
    set_bool(gang, false);
    set_double(green, 9.0);
    EXPECT_EQ(double_value(red), 7.0);
    EXPECT_EQ(double_value(blue), 7.0);
}

}  // namespace
