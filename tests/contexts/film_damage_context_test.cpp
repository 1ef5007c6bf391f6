#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/contexts_fixture.h"
#include "tests/contexts/film_damage_ids.h"

// The film damage section in the plug-in itself (the test bundle with bit 0x100000), which
// finds no damage presets in the bundle: its describe from the damage catalogue, the disable
// button and a missing parameter. The preset protocol and Enabled's clearing of the patch
// textures are tested in a plug-in linked into the test, film_damage_presets_test.cpp.

namespace {

using talvoren::State;
using Strings = std::vector<std::string>;

using namespace talvoren::test::film_damage_ids;
constexpr std::uint32_t with_film_damage = feature;

class FilmDamageContextTest : public ContextsFixture {
  protected:
    FilmDamageContextTest() {
        described_features = with_film_damage;
        features = with_film_damage;
    }

    const ofxhost::PropertySet& props(const std::string& name) { return param(name).properties; }
};

TEST_F(FilmDamageContextTest, TheDescribeFollowsTheDamageCatalogue) {
    EXPECT_EQ(labels(group), Strings(3, "Film Damage"));
    EXPECT_EQ(props(group).get_string(kOfxParamPropHint), "Film Damage");
    EXPECT_EQ(labels(selector), Strings(3, "Profile"));
    EXPECT_EQ(props(selector).get_string(kOfxParamPropHint), "Choose Film Damage Profile");
    EXPECT_EQ(props(selector).get_int(kOfxParamPropAnimates), 0);

    struct Type {
        const char* name;
        int amount;
        double scale, size_balance;
    };
    for (const Type& t :
         {Type{"Dust", 4, 50, 50}, Type{"Hairs", 4, 50, 50}, Type{"Scratches", 2, 20, 25}}) {
        const std::string n = t.name;
        const std::string id = group + n;
        expect_int_slider(props(id + "_amount"), {"", group, (n + " Amount").c_str(),
                                                  (n + " Amount").c_str(), t.amount, 0, 128});
        expect_slider(props(id + "_scale"),
                      {"", group, "Scale", (n + " Scale").c_str(), t.scale, 0, 100, 0.1});
        expect_slider(props(id + "_size_balance"),
                      {"", group, "Size Balance", (n + " Size Balance").c_str(), t.size_balance, 0,
                       100, 0.1});
        expect_slider(props(id + "_negative_balance"),
                      {"", group, "White-Black", (n + " White-Black").c_str(), 0, 0, 100, 0.1});
        expect_checkbox(props(id + "_enabled"), {"", group, (n + " Enabled").c_str(), 1, 0});
    }

    expect_slider(props(total_amount), {total_amount, group, "Total Amount", "Total Amount", 0, -50,
                                        50, static_cast<double>(0.1f)});
    expect_int_slider(props(period), {period, group, "Global Period",
                                      "The Frequency of Amount Changing in Frames", 1, 1, 120});
    expect_slider(props(opacity),
                  {opacity, group, "Global Opacity", "Global Opacity", 100, 0, 100, 0.1});
    expect_slider(props(chromaticity), {chromaticity, group, "Global Chromaticity",
                                        "Global Chromaticity", 100, 0, 100, 0.1});
    // Amount Jitter on by the record, Enabled off: neither is in the second mask.
    EXPECT_EQ(labels(jitter), (Strings{"Amount Jitter", "Amount Jitter", "Amount Jitter Enabled"}));
    EXPECT_EQ(props(jitter).get_int(kOfxParamPropDefault), 1);
    EXPECT_EQ(labels(enabled), (Strings{"Enabled", "All Damage Enabled", "All Damage Enabled"}));
    EXPECT_EQ(props(enabled).get_int(kOfxParamPropDefault), 0);
    EXPECT_EQ(props(enabled).get_int(kOfxParamPropAnimates), 0);
}

TEST_F(FilmDamageContextTest, TheParametersFollowThePageOrder) {
    Strings order{selector};
    for (const char* type : {"Dust", "Hairs", "Scratches"}) {
        for (const char* suffix : type_suffixes) {
            order.push_back(std::string(group) + type + suffix);
        }
    }
    // The total amount's id has a prefix of its own; it sits between the types and the period.
    for (const char* global : {period, opacity, chromaticity, jitter, enabled}) {
        order.push_back(global);
    }
    EXPECT_EQ(page_children_starting("filmDamage"), order);
    EXPECT_EQ(page_children_starting(total_amount), Strings{total_amount});
}

TEST_F(FilmDamageContextTest, DisableSwitchesTheDamageAndItsJitterOff) {
    set_bool(enabled, true);
    ASSERT_TRUE(render(0.0).film_damage.amount_jitter);
    press("allDisableButton");
    for (const char* name : {enabled, jitter}) {
        EXPECT_FALSE(std::get<std::vector<int>>(param(name).value.at(0.0)).front()) << name;
    }
    EXPECT_FALSE(current_state().film_damage.enabled);
    EXPECT_FALSE(current_state().film_damage.amount_jitter);
    const State rendered = render(0.0);
    EXPECT_FALSE(rendered.film_damage.enabled);
    EXPECT_FALSE(rendered.film_damage.amount_jitter);
}

// Described without the section, then given the Dust parameters but its scale, and no selector
// (so "custom"), before the instance with the section is made.
class FilmDamageWithoutScaleTest : public ContextsFixture {
  protected:
    FilmDamageWithoutScaleTest() {
        described_features = 0;
        features = with_film_damage;
    }

    void define_host_params() override {
        for (const auto& [type, name] :
             {std::pair{kOfxParamTypeInteger, "filmDamageGroupDust_amount"},
              std::pair{kOfxParamTypeDouble, "filmDamageGroupDust_size_balance"},
              std::pair{kOfxParamTypeDouble, "filmDamageGroupDust_negative_balance"},
              std::pair{kOfxParamTypeBoolean, "filmDamageGroupDust_enabled"}}) {
            bundle.define_param(kOfxImageEffectContextFilter, type, name);
        }
    }
};

TEST_F(FilmDamageWithoutScaleTest, AMissingScaleRendersAsZero) {
    param("filmDamageGroupDust_amount").value.set(std::vector<int>{9}, 0.0);
    param("filmDamageGroupDust_size_balance").value.set(std::vector<double>{30.0}, 0.0);
    param("filmDamageGroupDust_enabled").value.set(std::vector<int>{1}, 0.0);
    const State rendered = render(0.0);
    const auto types = rendered.film_damage.get_damage_types();
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].id, "dust");
    EXPECT_EQ(types[0].amount.value, 9.0f);
    EXPECT_EQ(types[0].size_balance.value, 30.0f);
    EXPECT_EQ(types[0].negative_balance.value, 0.0f);
    EXPECT_EQ(types[0].scale.value, 0.0f);
    EXPECT_TRUE(types[0].enabled);
    // The types without parameters read zeros.
    EXPECT_EQ(types[2].amount.value, 0.0f);
    EXPECT_EQ(types[2].scale.value, 0.0f);
    EXPECT_FALSE(types[2].enabled);
    // Without Enabled the section is off.
    EXPECT_FALSE(rendered.film_damage.enabled);
}

}  // namespace
