#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofxsupport/ofx_names.h"
#include "tests/contexts/rows_fixture.h"

// The parameters as the rows describe them: texts, and default and range from the record's
// defaults.

namespace {

using Strings = std::vector<std::string>;

using ParamRowsTest = RowsFixture;

TEST_F(ParamRowsTest, SlidersTakeTheirTextsAndTheirSettingInTheDefaultRecord) {
    const SliderRow sliders[] = {
        {talvoren::test::strength_id, talvoren::test::group_id, "Strength",
         "Apply Texture Strength", 20.0, 0.0, 100.0},
        {talvoren::test::softness_id, talvoren::test::group_id, "Softness",
         "Apply Texture Softness", 1.5, 0.5, 4.0, 0.25},
    };
    for (const SliderRow& s : sliders) {
        expect_slider(described(s.name), s);
    }
}

TEST_F(ParamRowsTest, ChoiceListsTakeTheirOptionsInOrderAndDefaultToTheirField) {
    const struct {
        const char* id;
        const char* label;
        const char* hint;
        Strings options;
        int value;
    } cases[] = {
        {talvoren::test::film_type_id,
         "Film Type",
         "Texture Film Type",
         {"Negative", "Positive"},
         1},
        {talvoren::test::mode_id, "Mode", "Texture Mode", {"Analogue", "Noise", "Mixed"}, 2},
    };
    for (const auto& choice : cases) {
        SCOPED_TRACE(choice.id);
        const ofxhost::PropertySet& p = described(choice.id);
        EXPECT_EQ(p.get_string(kOfxParamPropType), kOfxParamTypeChoice);
        EXPECT_EQ(described_labels(choice.id), Strings(3, choice.label));
        EXPECT_EQ(p.get_string(kOfxParamPropHint), choice.hint);
        EXPECT_EQ(p.get_string(kOfxParamPropParent), talvoren::test::group_id);
        EXPECT_EQ(p.get_strings(kOfxParamPropChoiceOption), choice.options);
        EXPECT_EQ(p.get_int(kOfxParamPropDefault), choice.value);
        EXPECT_EQ(p.get_int(kOfxParamPropEvaluateOnChange), 1);
    }
}

TEST_F(ParamRowsTest, TheSlidersThenTheChoiceListsJoinThePageInTheRowsOrder) {
    const Strings expected{talvoren::test::selector_id, talvoren::test::strength_id,
                           talvoren::test::softness_id, talvoren::test::film_type_id,
                           talvoren::test::mode_id};
    EXPECT_EQ(described("main_page").get_strings(kOfxParamPropPageChild), expected);
}

}  // namespace
