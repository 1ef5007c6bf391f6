#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofxhost/host.h"
#include "ofxsupport/ofx_names.h"
#include "tests/contexts/presets_fixture.h"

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

using SliderField = talvoren::test::SliderField<Grain>;

// The sliders the selector drives and the field each lands in (Amount apart).
const std::vector<SliderField> selector_sliders{
    {"grainResolutionFactor", [](Grain& g) -> float& { return g.resolution_factor.value; }},
    {"grainSizeScale", [](Grain& g) -> float& { return g.scale.value; }},
    {"grainShadows", [](Grain& g) -> float& { return g.shadows.value; }},
    {"grainMidtones", [](Grain& g) -> float& { return g.midtones.value; }},
    {"grainHighlights", [](Grain& g) -> float& { return g.highlights.value; }},
    {"grainColorAmount", [](Grain& g) -> float& { return g.color.value; }},
};

using GrainPresetsTest =
    talvoren::test::SectionPresetsTest<talvoren::test::grain_presets_plugin_id>;

TEST_F(GrainPresetsTest, TheDefaultPresetGivesEveryRowItsDefaultAndHidesTheSliders) {
    const auto& p = param(selector).properties;
    EXPECT_EQ(p.get_strings(kOfxParamPropChoiceEnum),
              (std::vector<std::string>{"custom", "fine", "coarse"}));
    EXPECT_EQ(p.get_strings(kOfxParamPropChoiceOption),
              (std::vector<std::string>{"Custom", "Fine", "Coarse"}));
    EXPECT_EQ(p.get_string(kOfxParamPropDefault), "coarse");

    Grain coarse = coarse_grain();
    for (const SliderField& s : selector_sliders) {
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
    edit(selector, std::string("custom"));
    double value = 21.0;
    for (const SliderField& s : selector_sliders) {
        edit(s.name, std::vector<double>{value++});
    }
    edit(amount, std::vector<double>{41.0});
    edit("grainClusterSize", std::vector<double>{2.75});
    edit("grainIsClustered", std::vector<int>{0});
    edit(film_type, std::vector<int>{1});
    edit(mode, std::vector<int>{1});

    State incoming;
    incoming.grain_options.rotation = 0.4f;
    incoming.grain_options.available = false;
    State rendered = render(0.0, incoming);
    Grain& g = rendered.grain_options;
    value = 21.0;
    for (const SliderField& s : selector_sliders) {
        EXPECT_EQ(s.field(g), static_cast<float>(value++)) << s.name;
    }
    EXPECT_EQ(g.amount.value, 41.0f);
    EXPECT_EQ(g.cluster_size, 2.75f);
    EXPECT_FALSE(g.is_clustered);
    EXPECT_EQ(g.resolution_type, 1);
    EXPECT_EQ(g.type, 1);
    EXPECT_TRUE(g.enabled);
    // Set by no parameter: kept from the State.
    EXPECT_EQ(g.rotation, 0.4f);
    EXPECT_FALSE(g.available);
}

TEST_F(GrainPresetsTest, SlidersAreReadAtTheFrameTime) {
    edit(selector, std::string("custom"));
    param("grainShadows").value.set_key(0.0, std::vector<double>{10.0});
    param("grainShadows").value.set_key(10.0, std::vector<double>{30.0});
    EXPECT_EQ(render(5.0).grain_options.shadows.value, 20.0f);
}

TEST_F(GrainPresetsTest, ChoosingAPresetSetsTheRowsAndDeletesKeysOnTheSelectorsRowsOnly) {
    edit(selector, std::string("custom"));
    for (const SliderField& s : selector_sliders) {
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
    Grain fine = fine_grain();
    for (const SliderField& s : selector_sliders) {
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
