/*
 * Drives the print section through the host's parameters and reads the outcome from properties,
 * values and the rendered State. Each FilmPrintTest writes its database in define_host_params, so
 * a subclass picks its media by overriding profiles(). A changed database shows up in the choice
 * only after a press on the download button, which rebuilds a list shared by all instances in the
 * process. Target White is tied to the chosen medium: it is enabled for database media and greyed
 * for built-in ones.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "ofxhost/param_edits.h"
#include "ofxsupport/ofx_names.h"
#include "states/state.h"
#include "tests/contexts/profile_databases.h"
#include "tests/contexts/section_fixture.h"

// The print section in the test bundle: its describe under the masks that bring it in, the
// medium choice over a print profile database written for each test in the user's container,
// the colour head's gang, Enabled and disable, and where each parameter lands at render.

namespace {

using talvoren::State;
using Strings = std::vector<std::string>;

// The shipped sections with print (0x20), print media (0x40) and colour head (0x80).
constexpr std::uint32_t with_print = 0x8E5;

constexpr char print_group[] = "printCorrectionGroup";
constexpr char head_group[] = "colorHeadGroup";
constexpr char media_list[] = "printProfileList";
constexpr char download[] = "printDownloadButton";
constexpr char iso[] = "printIndexISO";

// The order counts: database media are placed between the second and the last of these.
const Strings builtin_ids{"linear", "cineon:film-log", "kodak:endura-glossy:paper"};

class FilmPrintTest : public SectionFixture {
  protected:
    FilmPrintTest() {
        described_features = with_print;
        features = with_print;
    }
    // Calls the virtual profiles() here and not in the constructor, where a subclass's override
    // would not be reached yet.
    void define_host_params() override { write_print_database(profiles()); }
    // Empty by default, which leaves only the built-in media on offer.
    virtual Strings profiles() const { return {}; }

    // The enum property holds the ids that are stored as the choice's value; pass
    // kOfxParamPropChoiceOption for the labels shown to the user.
    Strings offered(const std::string& list, const char* property = kOfxParamPropChoiceEnum) {
        return param(list).properties.get_strings(property);
    }
    // For string-valued parameters only, a string choice included; std::get throws on a parameter
    // of another type.
    std::string text(const std::string& name) {
        return std::get<std::string>(param(name).value.at(0.0));
    }
    // Whether the host greys the row, which is not the same as the tick that checked() reads.
    bool enabled(const std::string& name) {
        return param(name).properties.get_int(kOfxParamPropEnabled) != 0;
    }
    bool checked(const std::string& name) {
        return std::get<std::vector<int>>(param(name).value.at(0.0)).front() != 0;
    }
};

TEST_F(FilmPrintTest, TheTwoGroupsAreDescribedAsTheirTablesSay) {
    // These are the descriptor's values, before an instance adjusts them. The download button is
    // described as hidden, for example, and an instance with an empty database shows it.
    const ParamTable rows{
        group(print_group, Labels(3, "Print"), "Print Options", true)
            .with({{kOfxParamPropSecret, 0}}),
        group(head_group, {"Color Head", "YMC CH", "Color Head"}, "YMC Color Head", false)
            .with({{kOfxParamPropSecret, 0}}),
        ParamRow{media_list,
                 {{kOfxParamPropType, std::string(kOfxParamTypeStrChoice)},
                  {kOfxPropLabel, std::string("Profile")},
                  {kOfxPropLongLabel, std::string("Profile")},
                  {kOfxParamPropHint, std::string("Choose Print Profile")},
                  {kOfxParamPropAnimates, 0},
                  {kOfxParamPropParent, std::string(print_group)}}},
        button(download, print_group, "Download Profiles", "").with({{kOfxParamPropSecret, 1}}),
        slider(iso, print_group, "Target White", "Target White", 0, -2, 2, 0.01),
        ParamRow{"printProfileHash",
                 {{kOfxParamPropType, std::string(kOfxParamTypeInteger)},
                  {kOfxPropLabel, std::string("Current Print Hash")},
                  {kOfxParamPropDefault, 0},
                  {kOfxParamPropAnimates, 0},
                  {kOfxParamPropEvaluateOnChange, 1},
                  {kOfxParamPropSecret, 1},
                  {kOfxParamPropParent, std::string(print_group)}}},
        slider("printCorrectionExposure", print_group, "Exposure (Ev)",
               "Apply film positive slide Exposure correction", 0, -3, 3, 0.01),
        slider("printCorrectionContrast", print_group, "Tonal Contrast",
               "Apply film positive slide Contrast correction", 0, -50, 50, 1),
        slider("printCorrectionColorDensity", print_group, "Color Density",
               "Apply film positive slide Color Density correction", 0, -100, 100, 1),
        slider("printCorrectionSaturation", print_group, "Saturation",
               "Apply film saturation correction", 100, 0, 100, 1),
        checkbox("printCorrectionFilmEmulation", print_group, Labels(3, "Analogue Range Limiter"),
                 0),
        checkbox("printCorrectionEnabled", print_group, Labels(3, "Enabled"), 1),
        slider("slideColorHeadYellow", head_group, "Yellow - Blue", "Apply Yellow Filter", 0, -50,
               50, 1),
        slider("slideColorHeadMagenta", head_group, "Magenta - Green", "Apply Magenta Filter", 0,
               -50, 50, 1),
        slider("slideColorHeadCyan", head_group, "Cyan - Red", "Apply Cyan Filter", 0, -50, 50, 1),
        checkbox("colorHeadGang", head_group, {"Gang", "Gang", "Gang Filters"}, 0),
        slider("colorHeadShadowsHue", head_group, "Shadows Tone", "Shadow Tone", 0, -100, 100, 1),
        slider("colorHeadMidtonesHue", head_group, "Midtones Tone", "Midtones Tone", 0, -100, 100,
               1),
        slider("colorHeadHighlightsHue", head_group, "Highlights Tone", "Highlight Tone", 0, -100,
               100, 1),
        slider("colorHeadPreserveExposure", head_group, "Preserve Exposure", "Preserve Exposure",
               100, 0, 100, 1),
        slider("colorHeadImpact", head_group, "Impact", "CH Impact", 100, 0, 100, 1),
        // The host's animation default stays: 1 in our host.
        checkbox("colorHeadEnabled", head_group, {"Enabled", "Enabled", "Enable Color Head"}, 0)
            .with({{kOfxParamPropAnimates, 1}}),
    };
    expect_section(described_params(), rows);
}

// Which groups a mask brings in, and whether each is hidden.
struct MaskCase {
    std::uint32_t features;
    int print_group;  // -1 absent, else its "OfxParamPropSecret"
    int head_group;
    bool media;  // the medium choice is described
};

// Derives from ContextsFixture and not from FilmPrintTest, so no print database is written; only
// the descriptor is read.
class FilmPrintMaskTest : public ContextsFixture, public testing::WithParamInterface<MaskCase> {
  protected:
    FilmPrintMaskTest() {
        described_features = GetParam().features;
        features = GetParam().features;
    }
};

TEST_P(FilmPrintMaskTest, TheMaskDecidesWhichGroupsAreDescribedAndShown) {
    const MaskCase& c = GetParam();
    const ofxhost::ParamSet& params =
        plugin->context_descriptor(kOfxImageEffectContextFilter).params();
    // Folds absence and visibility into one number, matching MaskCase: -1 for not described, 0 for
    // shown, 1 for hidden.
    const auto secret = [&](const char* name) {
        const ofxhost::Param* found = params.find(name);
        return found ? found->properties.get_int(kOfxParamPropSecret) : -1;
    };
    EXPECT_EQ(secret(print_group), c.print_group);
    EXPECT_EQ(secret(head_group), c.head_group);
    EXPECT_EQ(params.find(media_list) != nullptr, c.media);
    // One row stands for each group: its rows are described even when the group is hidden, and
    // missing only when the group is.
    EXPECT_EQ(params.find("printCorrectionExposure") != nullptr, c.print_group >= 0);
    EXPECT_EQ(params.find("colorHeadEnabled") != nullptr, c.head_group >= 0);
}

// 0x4000 describes both groups hidden, while 0x20 and 0x80 each bring in one group visibly and
// 0xA0 both. Adding 0x40 to either 0x4000 or 0x20 adds the medium choice without changing which
// groups appear.
INSTANTIATE_TEST_SUITE_P(Masks, FilmPrintMaskTest,
                         testing::Values(MaskCase{0x4000, 1, 1, false},
                                         MaskCase{0x4040, 1, 1, true}, MaskCase{0x20, 0, -1, false},
                                         MaskCase{0x60, 0, -1, true}, MaskCase{0x80, -1, 0, false},
                                         MaskCase{0xA0, 0, 0, false}));

TEST_F(FilmPrintTest, AnEmptyDatabaseOffersTheBuiltInMedia) {
    EXPECT_EQ(offered(media_list), builtin_ids);
    EXPECT_EQ(offered(media_list, kOfxParamPropChoiceOption),
              (Strings{"Linear", "Cineon Film Log", "Kodak Endura Glossy Paper"}));
    EXPECT_EQ(param(media_list).properties.get_string(kOfxParamPropDefault), "linear");
    EXPECT_EQ(text(media_list), "linear");
    // The default, linear, is a built-in medium, so there is no target white to set.
    EXPECT_FALSE(enabled(iso));
    // With no profiles in the database the button is shown, so that the user can fetch some.
    EXPECT_EQ(param(download).properties.get_int(kOfxParamPropSecret), 0);
}

TEST_F(FilmPrintTest, EachParameterLandsInItsFieldAtRender) {
    const std::span<const FieldRow> rows = section_fields::film_print();
    expect_fields_at_render(rows);

    set_bool("printCorrectionEnabled", false);
    EXPECT_FALSE(render(0.0).print_options.enabled);
}

TEST_F(FilmPrintTest, TheGangMovesTheFiltersTogether) {
    // The render keeps the filters of an enabled colour head only.
    set_bool("colorHeadEnabled", true);
    // Yellow and cyan get different values and magenta keeps its default 0, so the filters
    // disagree before the gang is switched on.
    set_double("slideColorHeadYellow", 5);
    set_double("slideColorHeadCyan", -7);
    // Switching the gang on brings 5, 0 and -7 to a common 0 at once, before any filter is moved.
    set_bool("colorHeadGang", true);
    for (const char* filter :
         {"slideColorHeadYellow", "slideColorHeadMagenta", "slideColorHeadCyan"}) {
        EXPECT_EQ(double_value(filter), 0.0) << filter;
    }
    // Moves the middle filter, so the change has to spread to the others in both directions.
    set_double("slideColorHeadMagenta", 12);
    for (const char* filter :
         {"slideColorHeadYellow", "slideColorHeadMagenta", "slideColorHeadCyan"}) {
        EXPECT_EQ(double_value(filter), 12.0) << filter;
    }
    const State rendered = render(0.0);
    EXPECT_TRUE(rendered.print_options.color_head.colors_gang);
    EXPECT_EQ(rendered.print_options.color_head.yellow.value, 12.0f);

    // Without the gang a filter moves alone.
    set_bool("colorHeadGang", false);
    // Cyan goes to 3 while yellow keeps the 12 it got from the gang: switching the gang off
    // doesn't restore earlier values.
    set_double("slideColorHeadCyan", 3);
    EXPECT_EQ(double_value("slideColorHeadYellow"), 12.0);
}

TEST_F(FilmPrintTest, DisableSwitchesPrintColourHeadAndToningOff) {
    // The colour head is off by default, so it is switched on first; otherwise the checks after
    // the press would pass without the button doing anything.
    set_bool("colorHeadEnabled", true);
    // Toning has no checkbox in the section's tables, so only the State can show that it was on
    // before the press.
    ASSERT_TRUE(render(0.0).print_options.toning.enabled);
    press("allDisableButton");
    EXPECT_FALSE(checked("printCorrectionEnabled"));
    EXPECT_FALSE(checked("colorHeadEnabled"));
    const talvoren::states::Print& print = current_state().print_options;
    EXPECT_FALSE(print.enabled);
    EXPECT_FALSE(print.color_head.enabled);
    EXPECT_FALSE(print.toning.enabled);
}

// Two print profiles in the database.
class FilmPrintMediaTest : public FilmPrintTest {
  protected:
    Strings profiles() const override { return {"p-a", "p-b"}; }
};

TEST_F(FilmPrintMediaTest, DatabaseMediaCollectBeforeTheLastBuiltIn) {
    EXPECT_EQ(offered(media_list),
              (Strings{"linear", "cineon:film-log", "p-a", "p-b", "kodak:endura-glossy:paper"}));
    // Index 2 is the first database medium, after the two leading built-ins. Its label comes from
    // the database, not from its id.
    EXPECT_EQ(offered(media_list, kOfxParamPropChoiceOption)[2], "Caption p-a");
    EXPECT_EQ(param(download).properties.get_int(kOfxParamPropSecret), 1);
    EXPECT_FALSE(enabled(iso));

    // Set while the row is greyed, to show that choosing another medium puts Target White back to
    // 0 as well as enabling it.
    set_double(iso, 1.5);
    set_string(media_list, "p-b");
    EXPECT_TRUE(enabled(iso));
    EXPECT_EQ(double_value(iso), 0.0);
    const State rendered = render(0.0);
    EXPECT_EQ(rendered.print_options.print_media.profile.id, "p-b");
    EXPECT_TRUE(rendered.print_options.print_media.profile.is_exist);

    set_string(media_list, "cineon:film-log");
    EXPECT_FALSE(enabled(iso));
    set_string(media_list, "p-a");
    EXPECT_TRUE(enabled(iso));
}

// A host may offer an id the section's list no longer holds (a project of another machine).
TEST_F(FilmPrintMediaTest, AChosenIdTheListDoesNotHoldHasNoTargetWhite) {
    set_string(media_list, "p-a");
    ASSERT_TRUE(enabled(iso));
    ofxhost::PropertySet& list = param(media_list).properties;
    // Writing at the index equal to the list's size appends an entry. Only the host's property
    // learns of the id; the section's own list doesn't.
    list.set_string(kOfxParamPropChoiceEnum, "gone", static_cast<int>(offered(media_list).size()));
    set_string(media_list, "gone");
    EXPECT_FALSE(enabled(iso));
}

TEST_F(FilmPrintMediaTest, ADownloadPressRebuildsTheListFromTheChangedDatabase) {
    set_string(media_list, "p-b");
    // Replaces the whole set of profiles, so p-b is gone from the database while it is still the
    // chosen value.
    write_print_database({"p-c"});
    press(download);
    EXPECT_EQ(offered(media_list),
              (Strings{"linear", "cineon:film-log", "p-c", "kodak:endura-glossy:paper"}));
    // The chosen medium left the list: the first entry takes its place.
    EXPECT_EQ(text(media_list), "linear");
    EXPECT_FALSE(enabled(iso));
}

// A render on one instance while another rebuilds the process-wide list: the chosen database
// medium is found every time, never a list of the built-in media alone.
TEST_F(FilmPrintMediaTest, RendersReadAWholeListWhileAnotherInstanceRebuildsIt) {
    set_string(media_list, "p-b");
    // A second instance of the same plug-in, so the presses and the renders share only what is
    // process-wide.
    ofxhost::CreatedInstance other = plugin->create_instance(kOfxImageEffectContextFilter);
    ASSERT_EQ(other.status, kOfxStatOK);

    // Atomic because the rebuilding thread writes it while this one polls it; the counters below
    // belong to this thread alone.
    std::atomic<bool> done{false};
    // From here to the join, nothing may return early, as a fatal assertion would: destroying a
    // std::thread that is still joinable ends the process.
    std::thread rebuilding([&] {
        // The database stays the same throughout, so p-b belongs in the list after each of the 200
        // rebuilds, and a miss can only mean that a render saw an unfinished one.
        for (int round = 0; round < 200; ++round) {
            ofxhost::user_press(*plugin, other.instance->effect(), download);
        }
        done = true;
    });
    int renders = 0;
    int missed = 0;
    // The second condition guarantees at least one render, even if the other thread finishes
    // before the loop starts.
    while (!done || renders == 0) {
        const State rendered = render(0.0);
        // Misses are counted and checked once after the join, which keeps assertions out of the
        // concurrent part.
        missed += rendered.print_options.print_media.profile.is_exist ? 0 : 1;
        ++renders;
    }
    rebuilding.join();
    EXPECT_EQ(missed, 0) << "of " << renders;
}

}  // namespace
