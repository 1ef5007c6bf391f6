#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/contexts_fixture.h"

// The film breath section in the plug-in itself (the test bundle with bit 0x4000, which brings
// the print section too), which finds no film breath presets in the bundle: its describe,
// Enabled and a render. The preset protocol is tested with a list of the test's own in
// film_breath_presets_test.cpp.

namespace {

using talvoren::State;
using Strings = std::vector<std::string>;

constexpr std::uint32_t with_film_breath = 0x4000;

constexpr char group[] = "filmBreath";
constexpr char selector[] = "filmBreathProfileSelector";
constexpr char period[] = "filmBreathPeriod";
constexpr char enabled[] = "filmBreathEnabled";

class FilmBreathContextTest : public ContextsFixture {
  protected:
    FilmBreathContextTest() {
        described_features = with_film_breath;
        features = with_film_breath;
    }

    const ofxhost::PropertySet& props(const std::string& name) { return param(name).properties; }
};

TEST_F(FilmBreathContextTest, TheSectionIsDescribedAsItsTableSays) {
    EXPECT_EQ(labels(group), Strings(3, "Film Breath"));
    EXPECT_EQ(props(group).get_string(kOfxParamPropHint), "Film Breath");

    EXPECT_EQ(labels(selector), Strings(3, "Profile"));
    EXPECT_EQ(props(selector).get_string(kOfxParamPropHint), "Choose Film Breath profile");
    EXPECT_EQ(props(selector).get_int(kOfxParamPropAnimates), 0);
    EXPECT_EQ(props(selector).get_string(kOfxParamPropParent), group);

    expect_int_slider(props(period),
                      {period, group, "Period", "Breath Duration In Frames", 3, 1, 120});

    const SliderRow sliders[] = {
        {"filmBreathExposure", group, "Exposure", "Exposure Breath", 10, 0, 100},
        {"filmBreathContrast", group, "Tonal Contrast", "Tonal Contrast Breath", 10, 0, 100},
        {"filmBreathColor", group, "Color", "Color Breath", 10, 0, 100},
        {"filmBreathImpact", group, "Impact", "Total Impact Breath", 100, 0, 100},
    };
    for (const SliderRow& s : sliders) {
        expect_slider(props(s.name), s);
    }

    // Off: neither the second mask (0x800) nor the record turns it on.
    expect_checkbox(props(enabled), {enabled, group, "Enabled", 0, 0});
}

TEST_F(FilmBreathContextTest, TheParametersFollowThePageOrder) {
    const Strings order{
        selector,           period, "filmBreathExposure", "filmBreathContrast", "filmBreathColor",
        "filmBreathImpact", enabled};
    EXPECT_EQ(page_children_starting("filmBreath"), order);
}

// Without presets the selector offers nothing, and a render keeps the record as the State
// carries it, still applying Enabled.
TEST_F(FilmBreathContextTest, WithoutPresetsTheRecordIsKeptAndEnabledStillApplies) {
    EXPECT_TRUE(props(selector).get_strings(kOfxParamPropChoiceEnum).empty());
    current_state().film_breath.period = 7;
    current_state().film_breath.exposure.impact.value = 33.0f;
    ASSERT_NO_FATAL_FAILURE(set_double("filmBreathExposure", 60.0));
    ASSERT_NO_FATAL_FAILURE(set_bool(enabled, true));
    State rendered = render(0.0);
    EXPECT_EQ(rendered.film_breath.period, 7);
    EXPECT_EQ(rendered.film_breath.exposure.impact.value, 33.0f);
    EXPECT_TRUE(rendered.film_breath.enabled);
    ASSERT_NO_FATAL_FAILURE(set_bool(enabled, false));
    EXPECT_FALSE(render(0.0).film_breath.enabled);
}

TEST_F(FilmBreathContextTest, DisableAllToolsSwitchesTheBreathOff) {
    ASSERT_NO_FATAL_FAILURE(set_bool(enabled, true));
    ASSERT_NO_FATAL_FAILURE(press("allDisableButton"));
    EXPECT_FALSE(std::get<std::vector<int>>(param(enabled).value.at(0.0)).front());
    EXPECT_FALSE(current_state().film_breath.enabled);
    EXPECT_FALSE(render(0.0).film_breath.enabled);
}

}  // namespace
