/*
 * Runs the film breath section with a known preset list, through selector edits and renders. An
 * edit of the selector fills, hides or reveals the rows it drives, and a render builds the record
 * from the parameters under "custom", from the preset under a listed name, or from the incoming
 * State under an unknown one. Impact and Enabled stay the user's own throughout, so the tests
 * check them apart from the driven rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofxhost/host.h"
#include "ofxsupport/ofx_names.h"
#include "tests/contexts/presets_fixture.h"
#include "tests/contexts/section_table.h"

// The film breath section's preset protocol, with a preset list the test writes.

namespace {

using talvoren::State;
using talvoren::states::FilmBreath;
using talvoren::test::calm_breath;
using talvoren::test::restless_breath;

constexpr char selector[] = "filmBreathProfileSelector";
constexpr char period[] = "filmBreathPeriod";
constexpr char impact[] = "filmBreathImpact";
constexpr char enabled[] = "filmBreathEnabled";

// The double sliders the selector drives and the field each lands in (Impact apart).
std::vector<FieldRow> selector_sliders() {
    // Impact is dropped because choosing a preset neither hides it nor deletes its keys, so the
    // loops over these rows would fail on it.
    return slider_rows(section_fields::film_breath().rows, {impact});
}

// A row reads its field from a whole State, so a bare preset is wrapped in one and its expected
// values go through the same accessors as a rendered result.
State with_breath(const FilmBreath& breath) {
    return state_with(&State::film_breath, breath);
}

using FilmBreathPresetsTest =
    talvoren::test::SectionPresetsTest<talvoren::test::film_breath_presets_plugin_id>;

TEST_F(FilmBreathPresetsTest, TheDefaultPresetGivesEveryRowItsDefaultAndHidesTheRows) {
    const auto& p = param(selector).properties;
    EXPECT_EQ(p.get_strings(kOfxParamPropChoiceEnum),
              (std::vector<std::string>{"custom", "calm", "restless"}));
    EXPECT_EQ(p.get_strings(kOfxParamPropChoiceOption),
              (std::vector<std::string>{"Custom", "Calm", "Restless"}));
    EXPECT_EQ(p.get_string(kOfxParamPropDefault), "restless");

    const FilmBreath restless = restless_breath();
    for (const FieldRow& s : selector_sliders()) {
        EXPECT_FLOAT_EQ(param(s.name).properties.get_double(kOfxParamPropDefault),
                        s.field(with_breath(restless)))
            << s.name;
        EXPECT_TRUE(is_secret(s.name)) << s.name;
    }
    // The restless preset's own period becomes the default, although it is an integer and so has
    // no place in the loop over double sliders.
    EXPECT_EQ(param(period).properties.get_int(kOfxParamPropDefault), 240);
    EXPECT_TRUE(is_secret(period));
    // Impact takes the preset's default too, but stays visible.
    EXPECT_FLOAT_EQ(param(impact).properties.get_double(kOfxParamPropDefault),
                    restless.impact.value);
    EXPECT_FALSE(is_secret(impact));
    EXPECT_FALSE(is_secret(enabled));

    // Moving to "custom" hands the rows to the user, so they have to become visible again.
    edit(selector, std::string("custom"));
    EXPECT_FALSE(is_secret(period));
    EXPECT_FALSE(is_secret("filmBreathExposure"));
}

TEST_F(FilmBreathPresetsTest, UnderCustomEveryParameterLandsInItsField) {
    const CustomRows table = section_fields::film_breath();
    // A fatal failure inside a helper returns from the helper only; the macro ends this test too,
    // instead of rendering half-edited parameters.
    ASSERT_NO_FATAL_FAILURE(edit_under_custom(*plugin, effect(), table));
    State incoming;
    incoming.film_breath.length = 64;
    incoming.film_breath.available = true;
    const State rendered = render(0.0, incoming);
    expect_fields(table.rows, rendered);
    // Set by no parameter: kept from the State.
    EXPECT_EQ(rendered.film_breath.length, 64);
    EXPECT_TRUE(rendered.film_breath.available);
}

TEST_F(FilmBreathPresetsTest, TheRowsAreReadAtTheFrameTime) {
    // The rows count only under "custom": under a preset, the render would take the period and
    // color from the preset and ignore the keys.
    edit(selector, std::string("custom"));
    param(period).value.set_key(0.0, std::vector<int>{10});
    param(period).value.set_key(10.0, std::vector<int>{30});
    param("filmBreathColor").value.set_key(0.0, std::vector<double>{10.0});
    param("filmBreathColor").value.set_key(10.0, std::vector<double>{30.0});
    // Each row has 10 at time 0 and 30 at time 10, so a render that read the wrong time would give
    // 10.
    const FilmBreath b = render(10.0).film_breath;
    EXPECT_EQ(b.period, 30);
    EXPECT_EQ(b.color.impact.value, 30.0f);
}

TEST_F(FilmBreathPresetsTest, ChoosingAPresetSetsTheRowsAndDeletesKeysOnTheSelectorsRowsOnly) {
    edit(selector, std::string("custom"));
    // Two keys on each row, with values of their own, make both the deletion and the new value
    // visible after the preset is chosen.
    for (const FieldRow& s : selector_sliders()) {
        param(s.name).value.set_key(0.0, std::vector<double>{1.0});
        param(s.name).value.set_key(5.0, std::vector<double>{2.0});
    }
    param(period).value.set_key(0.0, std::vector<int>{1});
    param(period).value.set_key(5.0, std::vector<int>{2});
    param(impact).value.set_key(0.0, std::vector<double>{1.0});
    param(impact).value.set_key(5.0, std::vector<double>{2.0});

    edit(selector, std::string("calm"));
    const State calm = with_breath(calm_breath());
    for (const FieldRow& s : selector_sliders()) {
        // Keys must go as well as values: an animated row left with its keys would go on following
        // them instead of the preset.
        EXPECT_EQ(param(s.name).value.key_count(), 0u) << s.name;
        EXPECT_FLOAT_EQ(double_value(s.name), s.field(calm)) << s.name;
        EXPECT_TRUE(is_secret(s.name)) << s.name;
    }
    EXPECT_EQ(param(period).value.key_count(), 0u);
    EXPECT_EQ(int_value(period), 12);
    EXPECT_TRUE(is_secret(period));
    // Impact had two keys before the edit and must still have both, since its animation belongs to
    // the user.
    EXPECT_EQ(param(impact).value.key_count(), 2u);
}

// The preset's period is taken as it stands, beyond the slider's range too; `length` and every
// other field come from the preset as well.
TEST_F(FilmBreathPresetsTest, UnderAPresetTheRecordIsThePresetsButImpactEnabledAndAvailable) {
    // Made while the default preset, restless, is still selected, so the 42 has to survive next to
    // the preset's values.
    edit(impact, std::vector<double>{42.0});
    State incoming;
    incoming.film_breath.available = true;
    // Starts as the full preset and replaces just the three fields that come from elsewhere:
    // impact and enabled from their parameters, available from the incoming State. Comparing whole
    // records catches a stray change in any other field.
    FilmBreath expected = restless_breath();
    expected.impact.value = 42.0f;
    expected.enabled = false;
    expected.available = true;
    EXPECT_EQ(render(0.0, incoming).film_breath, expected);

    // The incoming State is the same as before, so the flag can only have come from the parameter.
    edit(enabled, std::vector<int>{1});
    expected.enabled = true;
    EXPECT_EQ(render(0.0, incoming).film_breath, expected);
}

TEST_F(FilmBreathPresetsTest, APresetNoLongerListedKeepsTheRecordTheStateCarries) {
    // Written straight into the value, as when a project names a preset that has since been
    // removed; the list holds only "custom", "calm" and "restless".
    param(selector).value.set(std::string("gone"), 0.0);
    State incoming;
    // A period of 9 is neither calm's 12 nor restless's 240, so taking either preset by mistake
    // would fail the comparison.
    incoming.film_breath.period = 9;
    incoming.film_breath.exposure.impact.value = 7.0f;
    FilmBreath expected = incoming.film_breath;
    EXPECT_EQ(render(0.0, incoming).film_breath, expected);
}

}  // namespace
