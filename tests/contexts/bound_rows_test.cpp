/*
 * Exercises the rows that tie parameters to fields of a Texture record, on an instance where some
 * of the parameters don't fit. Values go from parameters to the record with store, and from the
 * record to parameters with set_values and set_defaults. A RowSet picks which rows store,
 * set_secret and delete_keys act on. A row without a fitting parameter is skipped, and its field
 * keeps what it held.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofxsupport/ofx_names.h"
#include "tests/contexts/rows_fixture.h"

// The rows bound to an instance that has the strength slider and the film type list, its
// softness as an integer and no mode list.

namespace {

using talvoren::ofx::RowSet;
using talvoren::test::film_type_id;
using talvoren::test::softness_id;
using talvoren::test::strength_id;
using talvoren::test::Texture;

class BoundRowsTest : public RowsFixture {
  protected:
    // Picks the plug-in before SetUp makes the instance from it.
    BoundRowsTest() { plugin_id = talvoren::test::partial_plugin_id; }

    const talvoren::ofx::BoundRows<Texture>& rows() { return instance().rows; }
};

TEST_F(BoundRowsTest, ParametersMissingOrOfAnotherTypeAreLeftOut) {
    EXPECT_NE(rows().slider(strength_id), nullptr);
    // The parameter exists but is an integer, so looking it up as a slider gives null; callers
    // have to check for that.
    EXPECT_EQ(rows().slider(softness_id), nullptr);

    edit(strength_id, std::vector<double>{33.0});
    edit(softness_id, std::vector<int>{3});
    edit(film_type_id, std::vector<int>{0});
    Texture stored;
    // A value set beforehand, to show that store changes only the bound fields and doesn't reset
    // the record.
    stored.grit = 7.0f;
    rows().store(stored, 0.0);

    // The softness edit to 3 is left out on purpose: that parameter isn't bound, so the field must
    // keep its default.
    Texture expected;
    expected.grit = 7.0f;
    expected.strength.value = 33.0f;
    expected.film_type = 0;
    EXPECT_EQ(stored, expected);
}

TEST_F(BoundRowsTest, SlidersAreReadAtTheFrameTime) {
    param(strength_id).value.set_key(0.0, std::vector<double>{10.0});
    param(strength_id).value.set_key(10.0, std::vector<double>{30.0});
    Texture stored;
    rows().store(stored, 5.0);
    // Halfway between the keys: 10 + (30 - 10) * 5 / 10 = 20.
    EXPECT_EQ(stored.strength.value, 20.0f);
    rows().store(stored, 10.0);
    EXPECT_EQ(stored.strength.value, 30.0f);
}

// The strength slider keeps its parameter under a preset; the film type list follows the
// selector.
struct SetCase {
    RowSet set;
    bool takes_strength;
    bool takes_film_type;
};

const SetCase set_cases[] = {
    {RowSet::all, true, true},
    {RowSet::following_selector, false, true},
    {RowSet::keeping_param, true, false},
};

TEST_F(BoundRowsTest, EachOperationTakesTheRowsOfItsSet) {
    edit(strength_id, std::vector<double>{33.0});
    edit(film_type_id, std::vector<int>{0});
    for (const SetCase& c : set_cases) {
        SCOPED_TRACE(static_cast<int>(c.set));
        // A new record for each case, so a row that isn't taken shows the default, 20 for the
        // strength and 1 for the film type. With following_selector the result is 20 and 0.
        Texture stored;
        rows().store(stored, 0.0, c.set);
        EXPECT_EQ(stored.strength.value, c.takes_strength ? 33.0f : 20.0f);
        EXPECT_EQ(stored.film_type, c.takes_film_type ? 0 : 1);

        rows().set_secret(true, c.set);
        EXPECT_EQ(is_secret(strength_id), c.takes_strength);
        EXPECT_EQ(is_secret(film_type_id), c.takes_film_type);
        // Shows both again, so that the next case doesn't inherit hidden parameters.
        rows().set_secret(false, RowSet::all);

        // Both keys repeat the value at time 0, so the strength stays 33 and the film type 0 for
        // the next case while the key count rises to 2.
        for (const char* id : {strength_id, film_type_id}) {
            param(id).value.set_key(0.0, param(id).value.at(0.0));
            param(id).value.set_key(5.0, param(id).value.at(0.0));
        }
        rows().delete_keys(c.set);
        EXPECT_EQ(param(strength_id).value.key_count(), c.takes_strength ? 0u : 2u);
        EXPECT_EQ(param(film_type_id).value.key_count(), c.takes_film_type ? 0u : 2u);
        // Removes the keys this case's set left behind.
        rows().delete_keys(RowSet::all);
    }
}

TEST_F(BoundRowsTest, DefaultsAndValuesComeFromTheRecordsFields) {
    const Texture coarse = talvoren::test::coarse_preset();
    rows().set_defaults(coarse);
    EXPECT_EQ(param(strength_id).properties.get_double(kOfxParamPropDefault), 70.0);
    EXPECT_EQ(param(film_type_id).properties.get_int(kOfxParamPropDefault), 0);
    // The integer softness has no bound row, so this 1 doesn't come from the preset; neither
    // set_defaults nor set_values reaches it.
    EXPECT_EQ(param(softness_id).properties.get_int(kOfxParamPropDefault), 1);

    rows().set_values(coarse);
    EXPECT_EQ(double_value(strength_id), 70.0);
    EXPECT_EQ(int_value(film_type_id), 0);
    EXPECT_EQ(int_value(softness_id), 1);
}

}  // namespace
