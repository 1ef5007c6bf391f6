#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofxsupport/ofx_names.h"
#include "tests/contexts/rows_fixture.h"

// The preset protocol over sliders and choice lists. Strength and Mode keep their parameters
// under every preset; Softness and Film Type follow the selector.

namespace {

using talvoren::test::film_type_id;
using talvoren::test::mode_id;
using talvoren::test::selector_id;
using talvoren::test::softness_id;
using talvoren::test::strength_id;
using talvoren::test::Texture;

using Strings = std::vector<std::string>;

class ProfileSelectorTest : public RowsFixture {
  protected:
    // The rows' parameter values at `time`, gathered into a record that starts from the
    // defaults.
    Texture parameters(double time = 0.0) {
        Texture values;
        values.strength.value = static_cast<float>(double_value(strength_id, time));
        values.softness = static_cast<float>(double_value(softness_id, time));
        values.film_type = int_value(film_type_id, time);
        values.mode = int_value(mode_id, time);
        return values;
    }
    void expect_following_rows_hidden(bool hidden) {
        EXPECT_EQ(is_secret(softness_id), hidden);
        EXPECT_EQ(is_secret(film_type_id), hidden);
        EXPECT_FALSE(is_secret(strength_id));
        EXPECT_FALSE(is_secret(mode_id));
    }
    // A record with `grit` set, as the State might carry it.
    static Texture incoming() {
        Texture record;
        record.grit = 7.0f;
        return record;
    }
};

TEST_F(ProfileSelectorTest, TheDefaultPresetIsChosenAndGivesEveryRowItsDefault) {
    const ofxhost::PropertySet& selector = param(selector_id).properties;
    EXPECT_EQ(selector.get_strings(kOfxParamPropChoiceEnum), (Strings{"custom", "fine", "coarse"}));
    EXPECT_EQ(selector.get_strings(kOfxParamPropChoiceOption),
              (Strings{"Custom", "Fine", "Coarse"}));
    EXPECT_EQ(selector.get_string(kOfxParamPropDefault), "coarse");
    EXPECT_EQ(std::get<std::string>(param(selector_id).value.at(0.0)), "coarse");

    EXPECT_EQ(param(strength_id).properties.get_double(kOfxParamPropDefault), 70.0);
    EXPECT_EQ(param(softness_id).properties.get_double(kOfxParamPropDefault), 3.5);
    EXPECT_EQ(param(film_type_id).properties.get_int(kOfxParamPropDefault), 0);
    EXPECT_EQ(param(mode_id).properties.get_int(kOfxParamPropDefault), 1);
    expect_following_rows_hidden(true);
}

TEST_F(ProfileSelectorTest, UnderAPresetTheRecordIsThePresetsWithTheKeptRowsFromTheirParameters) {
    edit(strength_id, std::vector<double>{42.0});
    edit(mode_id, std::vector<int>{2});
    Texture expected = talvoren::test::coarse_preset();
    expected.strength.value = 42.0f;
    expected.mode = 2;
    EXPECT_EQ(instance().render(incoming(), 0.0), expected);
}

TEST_F(ProfileSelectorTest, UnderCustomEveryRowIsReadAndTheRestOfTheRecordKept) {
    edit(selector_id, std::string("custom"));
    expect_following_rows_hidden(false);
    edit(strength_id, std::vector<double>{5.0});
    edit(softness_id, std::vector<double>{2.25});
    edit(film_type_id, std::vector<int>{1});
    edit(mode_id, std::vector<int>{0});

    Texture expected = incoming();
    expected.strength.value = 5.0f;
    expected.softness = 2.25f;
    expected.film_type = 1;
    expected.mode = 0;
    EXPECT_EQ(instance().render(incoming(), 0.0), expected);
}

TEST_F(ProfileSelectorTest, ChoosingAPresetSetsEveryRowAndClearsOnlyTheFollowingRowsKeys) {
    edit(selector_id, std::string("custom"));
    for (const char* id : {strength_id, softness_id, film_type_id, mode_id}) {
        param(id).value.set_key(0.0, param(id).value.at(0.0));
        param(id).value.set_key(5.0, param(id).value.at(0.0));
    }

    edit(selector_id, std::string("fine"));
    expect_following_rows_hidden(true);
    EXPECT_EQ(param(softness_id).value.key_count(), 0u);
    EXPECT_EQ(param(film_type_id).value.key_count(), 0u);
    EXPECT_EQ(param(strength_id).value.key_count(), 2u);
    EXPECT_EQ(param(mode_id).value.key_count(), 2u);

    Texture expected = talvoren::test::fine_preset();
    expected.grit = Texture{}.grit;
    EXPECT_EQ(parameters(), expected);
}

TEST_F(ProfileSelectorTest, BackToCustomReadsTheRowsAsThePresetLeftThem) {
    edit(selector_id, std::string("fine"));
    edit(selector_id, std::string("custom"));
    expect_following_rows_hidden(false);
    Texture expected = talvoren::test::fine_preset();
    expected.grit = incoming().grit;
    EXPECT_EQ(instance().render(incoming(), 0.0), expected);
}

class MissingPresetListTest : public ProfileSelectorTest {
  protected:
    MissingPresetListTest() { plugin_id = talvoren::test::no_repository_plugin_id; }
};

TEST_F(MissingPresetListTest, TheSelectorHasNoOptionsAndTheRecordIsKept) {
    EXPECT_EQ(param(selector_id).properties.get_dimension(kOfxParamPropChoiceEnum), 0);
    EXPECT_EQ(parameters(), Texture{});
    EXPECT_EQ(instance().render(incoming(), 0.0), incoming());
}

}  // namespace
