#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofxhost/host.h"
#include "ofxsupport/ofx_names.h"
#include "tests/contexts/presets_fixture.h"
#include "tests/contexts/section_table.h"

// The grain section's preset protocol, with a preset list the test writes.

namespace {

using talvoren::State;
using talvoren::states::Grain;
using talvoren::test::coarse_grain;
using talvoren::test::fine_grain;

constexpr char selector[] = "grainProfileSelector";
constexpr char amount[] = "grainAmount";
constexpr char film_type[] = "grainResolutionType";
constexpr char mode[] = "grainTypeGenerator";

// The sliders the selector drives and the field each lands in (Amount and the hidden
// Uniformity apart).
std::vector<FieldRow> selector_sliders() {
    return slider_rows(section_fields::grain().rows, {amount, "grainClusterSize"});
}

State with_grain(const Grain& grain) {
    return state_with(&State::grain_options, grain);
}

using GrainPresetsTest =
    talvoren::test::SectionPresetsTest<talvoren::test::grain_presets_plugin_id>;

TEST_F(GrainPresetsTest, TheDefaultPresetGivesEveryRowItsDefaultAndHidesTheSliders) {
    const auto& p = param(selector).properties;
    EXPECT_EQ(p.get_strings(kOfxParamPropChoiceEnum),
              (std::vector<std::string>{"custom", "fine", "coarse"}));
    EXPECT_EQ(p.get_strings(kOfxParamPropChoiceOption),
              (std::vector<std::string>{"Custom", "Fine", "Coarse"}));
    EXPECT_EQ(p.get_string(kOfxParamPropDefault), "coarse");

    const State coarse = with_grain(coarse_grain());
    for (const FieldRow& s : selector_sliders()) {
        EXPECT_FLOAT_EQ(param(s.name).properties.get_double(kOfxParamPropDefault), s.field(coarse))
            << s.name;
        EXPECT_TRUE(is_secret(s.name)) << s.name;
    }
    EXPECT_FLOAT_EQ(param(amount).properties.get_double(kOfxParamPropDefault), 60.0f);
    EXPECT_FALSE(is_secret(amount));
    EXPECT_EQ(param(film_type).properties.get_int(kOfxParamPropDefault), 0);
    EXPECT_EQ(param(mode).properties.get_int(kOfxParamPropDefault), 1);
    EXPECT_TRUE(is_secret(film_type));
    EXPECT_TRUE(is_secret(mode));
    // The hidden clustering parameters stay hidden under every choice.
    edit(selector, std::string("custom"));
    EXPECT_FALSE(is_secret("grainSizeScale"));
    EXPECT_FALSE(is_secret(film_type));
    EXPECT_TRUE(is_secret("grainClusterSize"));
    EXPECT_TRUE(is_secret("grainIsClustered"));
}

TEST_F(GrainPresetsTest, UnderCustomEveryParameterLandsInItsField) {
    const CustomRows table = section_fields::grain();
    ASSERT_NO_FATAL_FAILURE(edit_under_custom(*plugin, effect(), table));
    State incoming;
    incoming.grain_options.rotation = 0.4f;
    incoming.grain_options.available = false;
    const State rendered = render(0.0, incoming);
    expect_fields(table.rows, rendered);
    // Set by no parameter: kept from the State.
    EXPECT_EQ(rendered.grain_options.rotation, 0.4f);
    EXPECT_FALSE(rendered.grain_options.available);
}

TEST_F(GrainPresetsTest, SlidersAreReadAtTheFrameTime) {
    edit(selector, std::string("custom"));
    param("grainShadows").value.set_key(0.0, std::vector<double>{10.0});
    param("grainShadows").value.set_key(10.0, std::vector<double>{30.0});
    EXPECT_EQ(render(5.0).grain_options.shadows.value, 20.0f);
}

TEST_F(GrainPresetsTest, ChoosingAPresetSetsTheRowsAndDeletesKeysOnTheSelectorsRowsOnly) {
    edit(selector, std::string("custom"));
    for (const FieldRow& s : selector_sliders()) {
        param(s.name).value.set_key(0.0, std::vector<double>{1.0});
        param(s.name).value.set_key(5.0, std::vector<double>{2.0});
    }
    for (const char* choice : {film_type, mode}) {
        param(choice).value.set_key(0.0, std::vector<int>{1});
        param(choice).value.set_key(5.0, std::vector<int>{0});
    }
    param(amount).value.set_key(0.0, std::vector<double>{1.0});
    param(amount).value.set_key(5.0, std::vector<double>{2.0});

    edit(selector, std::string("fine"));
    const State fine = with_grain(fine_grain());
    for (const FieldRow& s : selector_sliders()) {
        EXPECT_EQ(param(s.name).value.key_count(), 0u) << s.name;
        EXPECT_FLOAT_EQ(double_value(s.name), s.field(fine)) << s.name;
        EXPECT_TRUE(is_secret(s.name)) << s.name;
    }
    for (const char* choice : {film_type, mode}) {
        EXPECT_EQ(param(choice).value.key_count(), 0u) << choice;
    }
    EXPECT_EQ(int_value(film_type), 1);
    EXPECT_EQ(int_value(mode), 0);
    EXPECT_EQ(param(amount).value.key_count(), 2u);
}

TEST_F(GrainPresetsTest, UnderAPresetTheRecordIsThePresetsButAmountAndEnabled) {
    edit(selector, std::string("fine"));
    edit(amount, std::vector<double>{42.0});
    edit("grainClusterSize", std::vector<double>{2.9});
    State incoming;
    incoming.grain_options.available = false;
    State rendered = render(0.0, incoming);
    Grain expected = fine_grain();
    expected.amount.value = 42.0f;
    expected.enabled = true;
    expected.available = false;
    EXPECT_EQ(rendered.grain_options, expected);

    edit("grainEnabled", std::vector<int>{0});
    expected.enabled = false;
    EXPECT_EQ(render(0.0, incoming).grain_options, expected);
}

TEST_F(GrainPresetsTest, APresetNoLongerListedKeepsTheRecordTheStateCarries) {
    param(selector).value.set(std::string("gone"), 0.0);
    State incoming;
    incoming.grain_options.midtones.value = 7.0f;
    incoming.grain_options.enabled = false;
    Grain expected = incoming.grain_options;
    expected.enabled = true;
    EXPECT_EQ(render(0.0, incoming).grain_options, expected);
}

}  // namespace
