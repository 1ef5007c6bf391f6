/*
 * Tests the film section's profile choice against databases of different content, along with its
 * rows, its disable button and its optional developer group. Tests change the database with
 * write_film_database and then press the download button, since the press is what makes the
 * section read it again. The choice offered and the value selected are checked apart, because a
 * rebuild may drop an id from the list while the parameter still holds it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/profile_databases.h"
#include "tests/contexts/section_fixture.h"

// The film section in the test bundle: its describe with and without the developer group, the
// profile choice over a film profile database written for each test in the user's container,
// disable, and where each parameter lands at render.

namespace {

using talvoren::State;
using Strings = std::vector<std::string>;

// The shipped sections with the film profile (0x8) and the developer (0x80000).
constexpr std::uint32_t with_developer = 0x8080D;
// The mask above without the bit 0x80000: 0x8080D - 0x80000 = 0x80D.
constexpr std::uint32_t without_developer = 0x80D;

constexpr char film_group[] = "profilesGroup";
constexpr char developer_group[] = "developerGroup";
constexpr char profile_list[] = "profileList";
constexpr char download[] = "filmDownloadButton";
constexpr char preferred[] = "kodak-vision3-250d";

// Goes through float on purpose: widened, 0.1f is about 0.1000000015, which doesn't equal the
// double 0.1 when compared exactly.
const double developer_step = static_cast<double>(0.1f);

class FilmProfileTest : public SectionFixture {
  protected:
    FilmProfileTest() {
        described_features = with_developer;
        features = with_developer;
    }
    // Reads the virtual profiles() when the host is set up, not in the constructor, so that a
    // subclass's list is the one written.
    void define_host_params() override { write_film_database(profiles()); }
    virtual Strings profiles() const { return {}; }

    // Returns a reference, so a test can change the host's properties through it as well as read
    // them.
    ofxhost::PropertySet& props(const std::string& name) { return param(name).properties; }
    Strings offered() { return props(profile_list).get_strings(kOfxParamPropChoiceEnum); }
    // The stored id, which need not be among those offered() returns.
    std::string selected() { return std::get<std::string>(param(profile_list).value.at(0.0)); }
    bool list_enabled() { return props(profile_list).get_int(kOfxParamPropEnabled) != 0; }
    bool button_hidden() { return props(download).get_int(kOfxParamPropSecret) != 0; }
};

TEST_F(FilmProfileTest, TheFilmAndDeveloperGroupsAreDescribedAsTheirTablesSay) {
    const ParamTable rows{
        group(film_group, Labels(3, "Film"), "Talvoren Film Profiles", true),
        group(developer_group, {"Film Developer", "Developer", "Film Developer Preparation"},
              "Film Developer Preparation", false),
        ParamRow{profile_list,
                 {{kOfxParamPropType, std::string(kOfxParamTypeStrChoice)},
                  {kOfxPropLabel, std::string("Profile")},
                  {kOfxPropShortLabel, std::string("Profile")},
                  {kOfxParamPropHint, std::string("Choose Film Profile")},
                  {kOfxParamPropAnimates, 0},
                  {kOfxParamPropParent, std::string(film_group)}}},
        button(download, film_group, "Download Profiles", "").with({{kOfxParamPropSecret, 1}}),
        slider("indexISO", film_group, "Push/Pull (Ev)", "Apply Film Pull/Push Correction", 0, -2,
               2, 0.01),
        checkbox("profileEnabled", film_group, Labels(3, "Enabled"), 1),
        slider("developerContrastGain", developer_group, "Contrast Boost", "Contrast Boost", 0,
               -100, 100, developer_step),
        slider("developerContrastBase", developer_group, "Gamma Correction", "Gamma Correction", 0,
               -50, 50, developer_step),
        slider("developerContrastColor", developer_group, "Color Separation", "Color Separation",
               100, 0, 100, developer_step),
        slider("developerColorBoost", developer_group, "Color Boost", "Color Boost", 0, -100, 100,
               developer_step),
        checkbox("developerEnabled", developer_group, Labels(3, "Enabled"), 0),
    };
    // Compares with the descriptor, where the download button is hidden; instances over an empty
    // database show it.
    expect_section(described_params(), rows);
    // The developer group has no parent: a top-level group of its own.
    EXPECT_EQ(described(developer_group).get_string(kOfxParamPropParent), "");
}

TEST_F(FilmProfileTest, AnEmptyDatabaseOffersOnlyTheUpdateOptionTwice) {
    // The first round sees the list as built with the instance, the second as rebuilt by the press
    // that ends the first. The placeholder must come out the same both times.
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        SCOPED_TRACE(rebuild);
        EXPECT_EQ(offered(), Strings{"update_profiles"});
        EXPECT_EQ(props(profile_list).get_strings(kOfxParamPropChoiceOption),
                  Strings{"Update Profiles"});
        EXPECT_EQ(props(profile_list).get_string(kOfxParamPropHint),
                  "Check updates to download profiles");
        EXPECT_EQ(props(profile_list).get_string(kOfxParamPropDefault), "update_profiles");
        // The only entry is a placeholder and not a film, so the choice is greyed and the button
        // is the way forward.
        EXPECT_FALSE(list_enabled());
        EXPECT_FALSE(button_hidden());
        press(download);
    }

    // Profiles downloaded: the list, its hint and the button come back.
    write_film_database({"other", preferred});
    press(download);
    EXPECT_EQ(offered(), (Strings{preferred, "other"}));
    EXPECT_EQ(props(profile_list).get_string(kOfxParamPropHint), "Choose Film Profile");
    EXPECT_TRUE(list_enabled());
    EXPECT_TRUE(button_hidden());
}

TEST_F(FilmProfileTest, DisableClearsTheFilmAndDeveloperFlags) {
    // The developer is off by default, so it is switched on first to give the button something to
    // clear.
    set_bool("developerEnabled", true);
    press("allDisableButton");
    EXPECT_FALSE(std::get<std::vector<int>>(param("profileEnabled").value.at(0.0)).front());
    EXPECT_FALSE(std::get<std::vector<int>>(param("developerEnabled").value.at(0.0)).front());
    EXPECT_FALSE(current_state().film.enabled);
    EXPECT_FALSE(current_state().input.developer.enabled);
    // Renders once more, to show that the cleared checkbox and not just the stored State keeps the
    // film off.
    EXPECT_FALSE(render(0.0).film.enabled);
}

TEST_F(FilmProfileTest, EachParameterLandsInItsFieldAtRender) {
    const std::span<const FieldRow> rows = section_fields::film_profile();
    expect_fields_at_render(rows);
}

class NoDeveloperTest : public FilmProfileTest {
  protected:
    NoDeveloperTest() {
        described_features = without_developer;
        features = without_developer;
    }
};

TEST_F(NoDeveloperTest, TheDeveloperGroupNeedsItsOwnBit) {
    // Checks the rows as well as the group, since rows left without their group would still be
    // described. The film row after it shows that the rest of the section remains.
    expect_absent(described_params(),
                  {developer_group, "developerContrastGain", "developerContrastBase",
                   "developerContrastColor", "developerColorBoost", "developerEnabled"});
    EXPECT_NE(described_params().find("indexISO"), nullptr);
}

// The preferred profile and another one.
class PreferredProfileTest : public FilmProfileTest {
  protected:
    Strings profiles() const override { return {"other", preferred}; }
};

TEST_F(PreferredProfileTest, AnEmptySelectionTakesThePreferredProfile) {
    EXPECT_EQ(offered(), (Strings{preferred, "other"}));
    EXPECT_EQ(props(profile_list).get_strings(kOfxParamPropChoiceOption),
              (Strings{"Caption kodak-vision3-250d", "Caption other"}));
    // The default is set to the preferred profile because the database holds it; OtherProfilesTest
    // covers the other case.
    EXPECT_EQ(props(profile_list).get_string(kOfxParamPropDefault), preferred);
    EXPECT_EQ(selected(), preferred);
    EXPECT_TRUE(list_enabled());
    EXPECT_TRUE(button_hidden());
    EXPECT_EQ(render(0.0).film.profile.id, preferred);
}

TEST_F(PreferredProfileTest, ARemovedSelectionKeepsItsValue) {
    // Picks a profile other than the default, so that falling back to the default after the
    // removal would be noticed.
    set_string(profile_list, "other");
    EXPECT_EQ(render(0.0).film.profile.id, "other");
    write_film_database({preferred});
    press(download);
    EXPECT_EQ(offered(), Strings{preferred});
    // Unlike the print medium, which moves to the first entry when its id leaves the list, the
    // film choice keeps the removed id, so a later download can bring the profile back under the
    // same selection.
    EXPECT_EQ(selected(), "other");
    // The render resolves whatever the choice holds; the failure is dropped.
    EXPECT_EQ(render(0.0).film.profile.id, "other");
}

// A stored id is outside input: one that reads as SQL is only a value to look up.
TEST_F(PreferredProfileTest, AStoredIdThatReadsAsSqlFindsNoProfile) {
    // Pasted into a query's text, this would close the quote and add a condition that is true for
    // any row, so some profile would be found.
    const std::string stored = "x' OR '1'='1";
    // Offered by the host as a project of another machine would have it.
    props(profile_list).set_string(kOfxParamPropChoiceEnum, stored, 2);
    set_string(profile_list, stored);
    // A marker for a failed lookup: a profile that was found would bring its own path, while /kept
    // surviving the render shows that none was.
    previous_state().film.profile.local_path = "/kept";
    const State rendered = render(0.0);
    EXPECT_EQ(rendered.film.profile.id, stored);
    EXPECT_EQ(rendered.film.profile.local_path, "/kept");
    // A rebuild must not replace the unknown id either.
    press(download);
    EXPECT_EQ(selected(), stored);
}

// A database without the preferred profile.
class OtherProfilesTest : public FilmProfileTest {
  protected:
    Strings profiles() const override { return {"b", "a"}; }
};

TEST_F(OtherProfilesTest, WithoutThePreferredProfileTheDefaultStaysEmpty) {
    // Written as b, a and offered as a, b: the list doesn't follow the order of writing.
    EXPECT_EQ(offered(), (Strings{"a", "b"}));
    // The first entry is not taken as a substitute, so nothing is selected until the user chooses
    // a film.
    EXPECT_EQ(props(profile_list).get_string(kOfxParamPropDefault), "");
    EXPECT_EQ(selected(), "");
}

}  // namespace
