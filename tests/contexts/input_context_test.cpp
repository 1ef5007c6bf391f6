/*
 * Tests the input section: defringe and camera compensation values reaching the State, the choice
 * of the input space, and the linked camera lists for vendor, model and profile. Sliders and
 * checkboxes are edited first and read by a later render, and the rows of a table say which field
 * each one must reach. The camera tests write a small database before the instance is used, then
 * make choices as a user would and read back options, enabled states and stored ids. Those ids
 * hold the selection, while the lists show it by place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <cstdlib>
#include <filesystem>

#include "ofxhost/param_edits.h"
#include "ofxsupport/ofx_names.h"
#include "processor/stream_input_plugin.h"
#include "states/state.h"
#include "tests/contexts/contexts_fixture.h"
#include "tests/contexts/section_table.h"
#include "tests/src/camera/profile_rows.h"

namespace {

using talvoren::EmbeddedLut3D;
using talvoren::State;
using talvoren::StreamSpace;

// The plug-in and this program each hold the embedded tables, at their own addresses: a space
// the plug-in chose is compared with this program's by the tables' samples.
bool same_table(const EmbeddedLut3D& a, const EmbeddedLut3D& b) {
    // The first factor is widened so that the whole product is computed as size_t. A table of size
    // 33 with 3 channels has 33 * 33 * 33 * 3 = 107811 samples.
    const std::size_t count = static_cast<std::size_t>(a.size) * a.size * a.size * a.channels;
    // The order matters: sizes and channels are compared before the samples, so std::equal reads
    // no more of b than a table of that shape holds.
    return a.present == b.present && a.size == b.size && a.channels == b.channels &&
           std::equal(a.samples, a.samples + count, b.samples);
}

// Returns an AssertionResult instead of a bool so that a failure names both spaces. The two ids in
// the message can be equal when it is another field that differs.
testing::AssertionResult same_space(const StreamSpace& actual, const StreamSpace& expected) {
    if (actual.type == expected.type && actual.expandable == expected.expandable &&
        actual.id == expected.id && actual.name == expected.name &&
        actual.transform_func == expected.transform_func &&
        actual.transform_lut.is_identity == expected.transform_lut.is_identity &&
        same_table(actual.transform_lut.forward, expected.transform_lut.forward) &&
        same_table(actual.transform_lut.inverse, expected.transform_lut.inverse)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "space " << actual.id << " is not " << expected.id;
}

class InputContextTest : public ContextsFixture {};

TEST_F(InputContextTest, DefringeSlidersAndCheckboxLandInTheStateAtRender) {
    // Taken before the edits, to prove that they alone change nothing in the current State.
    const talvoren::states::CAReduction before = current_state().input.ca_reduction;
    const std::span<const FieldRow> rows = section_fields::defringe();
    for (const FieldRow& row : rows) {
        ASSERT_NO_FATAL_FAILURE(edit(row.name, row.value, 0.0));
    }
    // Changes alone leave the State alone; the render reads the parameters.
    EXPECT_EQ(current_state().input.ca_reduction, before);
    expect_fields(rows, render(0.0));
}

TEST_F(InputContextTest, WithoutTheSourceChoiceTheSpaceIsTheListsDefaultAtEveryRender) {
    const talvoren::processor::video::StreamInputPlugin spaces;
    // The State the next render starts from.
    previous_state().input.space.id = "elsewhere";
    // Like the id above, a value the render must replace: it comes back as true.
    previous_state().film.compression_enabled = false;
    const State rendered = render(0.0);
    EXPECT_TRUE(same_space(rendered.input.space, spaces.get_space(-1)));
    EXPECT_TRUE(same_space(rendered.input.working_space, spaces.get_space(-1)));
    EXPECT_TRUE(rendered.film.compression_enabled);
}

// The input section with the camera compensations too.
class CameraInputContextTest : public ContextsFixture {
  protected:
    CameraInputContextTest() {
        described_features = 0x807;
        features = 0x807;
    }
};

TEST_F(CameraInputContextTest, CompensationsLandInTheStateAtRender) {
    const std::span<const FieldRow> rows = section_fields::camera_input();
    for (const FieldRow& row : rows) {
        ASSERT_NO_FATAL_FAILURE(edit(row.name, row.value, 0.0));
    }
    expect_fields(rows, render(0.0));
    EXPECT_EQ(param("cameraExposureComp").properties.get_int(kOfxParamPropSecret), 0);
}

// The choice moves the input space alone; the working space stays at the list's default.
TEST_F(CameraInputContextTest, TheChosenSourceBecomesTheInputSpace) {
    // The list as the plug-in built it after its load; this program's own list may hold more.
    const std::vector<std::string> offered =
        param("inputSource").properties.get_strings(kOfxParamPropChoiceEnum);
    // With at least two entries, the last one is not also the first, so choosing it is a real
    // choice.
    ASSERT_GT(offered.size(), 1u);
    const talvoren::processor::video::StreamInputPlugin spaces;
    const talvoren::StreamSpace& last = spaces.get_space(spaces.find_by_id(offered.back()));
    // Makes sure this program's list really holds the id before its space is used as the expected
    // one.
    ASSERT_EQ(last.id, offered.back());
    set_string("inputSource", last.id);
    const State rendered = render(0.0);
    EXPECT_TRUE(same_space(rendered.input.space, last));
    EXPECT_TRUE(same_space(rendered.input.working_space, spaces.get_space(-1)));
}

// The camera lists, which no describe defines: an instance that carries the three index choices
// and the download button, with the camera source offered, over a camera database written for
// each test in the user's container folder.
class CameraListsTest : public ContextsFixture {
  protected:
    CameraListsTest() {
        described_features = 0x807;
        features = 0x807;
    }

    // The steps depend on their order. The database is written first, then the plug-in is
    // described again with the camera source on offer, and the parameters that no describe defines
    // are added last, since they belong to the context just described.
    void define_host_params() override {
        // TALVOREN_USER_LOCAL must be set when the tests run: getenv returns null for a missing
        // variable, and a std::string can't be built from null.
        const std::string container =
            std::string(std::getenv("TALVOREN_USER_LOCAL")) + "/talvoren/com.talvoren.bloom.v7";
        std::filesystem::create_directories(container);
        const std::string database = container + "/camera_profile_1_4.db";
        // Removes what an earlier test left, so rows don't pile up from test to test. A file that
        // isn't there is no error.
        std::filesystem::remove(database);
        talvoren::test::CameraDatabaseFile file(database);
        // A virtual call, by which derived fixtures put in their own rows or none.
        fill(file);
        // Described again with the camera source offered: the load cleared the option.
        bundle.set_input_flag(true);
        ASSERT_EQ(plugin->describe(), kOfxStatOK);
        ASSERT_EQ(plugin->describe_in_context(kOfxImageEffectContextFilter), kOfxStatOK);
        for (const char* name : {"inputVendor", "inputModel", "inputFormat"}) {
            bundle.define_param(kOfxImageEffectContextFilter, kOfxParamTypeChoice, name);
        }
        bundle.define_param(kOfxImageEffectContextFilter, kOfxParamTypePushButton,
                            "cameraDownloadButton");
    }

    // Two vendors, the first with two models, its first model with two camera profiles.
    virtual void fill(talvoren::test::CameraDatabaseFile& file) {
        file.add_vendor({"v", "A vendor", "Vendor V", ""});
        file.add_vendor({"w", "B vendor", "Vendor W", ""});
        file.add_model({"m1", "A model", "Model 1", "", {}, "v"});
        file.add_model({"m2", "B model", "Model 2", "", {}, "v"});
        add_profile(file, "p1", "Profile 1", "m1");
        add_profile(file, "p2", "Profile 2", "m1");
    }

    // The id also serves as format id and file name: "p1" gives "/LUTs/camera/p1.clut". The vendor
    // is fixed to "v", so the model passed in should be one of that vendor's.
    static void add_profile(talvoren::test::CameraDatabaseFile& file, const std::string& id,
                            const std::string& caption, const std::string& model) {
        talvoren::platform::camera::ProfileInfo info;
        info.id = id;
        info.caption = caption;
        info.vendor_id = "v";
        info.model_id = model;
        info.format_id = id;
        info.local_path = "/LUTs/camera/" + id + ".clut";
        file.add_profile(info, {});
    }

    // Index 0 is the "Select..." or "Deselect" entry, so the first camera entry has index 1. The
    // list's name is printed when the edit fails.
    void choose(const std::string& list, int index) {
        ASSERT_EQ(ofxhost::user_edit(*plugin, effect(), list, std::vector<int>{index}, 0.0),
                  kOfxStatOK)
            << list;
    }
    std::vector<std::string> options(const std::string& list) {
        return param(list).properties.get_strings(kOfxParamPropChoiceOption);
    }
    int chosen(const std::string& list) {
        return std::get<std::vector<int>>(param(list).value.at(0.0)).front();
    }
    bool enabled(const std::string& list) {
        return param(list).properties.get_int(kOfxParamPropEnabled) != 0;
    }
    std::string text(const std::string& name) {
        return std::get<std::string>(param(name).value.at(0.0));
    }
    // The selection as stored in text parameters. An empty id means that nothing is chosen at that
    // level.
    std::vector<std::string> ids() {
        return {text("inputVendorId"), text("inputModelId"), text("inputFormatId")};
    }
    bool button_hidden() {
        return param("cameraDownloadButton").properties.get_int(kOfxParamPropSecret) != 0;
    }
};

using Ids = std::vector<std::string>;
using Options = std::vector<std::string>;

// Each choice resets the levels below it. A vendor brings its first model and that model's first
// profile, a level with nothing to offer is left with an empty id, and the entry at 0 clears the
// choice.
TEST_F(CameraListsTest, ANewVendorResetsModelAndProfileAndDeselectDisablesTheModels) {
    set_string("inputSource", "camera");
    EXPECT_EQ(options("inputVendor"), (Options{"Select...", "Vendor V", "Vendor W"}));
    EXPECT_TRUE(enabled("inputVendor"));
    EXPECT_FALSE(enabled("inputModel"));
    EXPECT_TRUE(button_hidden());

    choose("inputVendor", 1);
    // One edit fills all three ids: Vendor V, its first model and the first of that model's two
    // profiles.
    EXPECT_EQ(ids(), (Ids{"v", "m1", "p1"}));
    EXPECT_EQ(options("inputVendor").front(), "Deselect");
    EXPECT_EQ(chosen("inputVendor"), 1);
    EXPECT_EQ(options("inputModel"), (Options{"Deselect", "Model 1", "Model 2"}));
    EXPECT_EQ(options("inputFormat"), (Options{"Deselect", "Profile 1", "Profile 2"}));
    EXPECT_TRUE(enabled("inputModel"));
    EXPECT_TRUE(enabled("inputFormat"));

    choose("inputModel", 2);
    // Model 2 has no profiles, so the earlier "p1" must not survive; the profile list falls back
    // to its single prompt.
    EXPECT_EQ(ids(), (Ids{"v", "m2", ""}));
    EXPECT_EQ(options("inputFormat"), (Options{"Select..."}));

    choose("inputVendor", 2);
    // Vendor W has no models, which empties the two levels below it.
    EXPECT_EQ(ids(), (Ids{"w", "", ""}));
    EXPECT_FALSE(enabled("inputFormat"));

    choose("inputVendor", 0);
    EXPECT_EQ(text("inputVendorId"), "");
    EXPECT_FALSE(enabled("inputModel"));
    // The first entry's caption depends on the selection: "Deselect" while something is chosen,
    // "Select..." when nothing is.
    EXPECT_EQ(options("inputVendor").front(), "Select...");

    // Another source empties and disables the lists and hides the button.
    set_string("inputSource", "rec_709_g22");
    EXPECT_EQ(options("inputVendor"), (Options{"Select..."}));
    EXPECT_FALSE(enabled("inputVendor"));
    EXPECT_TRUE(button_hidden());
}

TEST_F(CameraListsTest, AStoredProfileTheDatabaseNoLongerHasShowsSelect) {
    set_string("inputSource", "camera");
    choose("inputVendor", 1);
    // Replaces the "p1" that came with the vendor by an id no row has, as a project saved with
    // another database could hold.
    set_string("inputFormatId", "gone");
    // The same source again: the edit makes the plug-in go over its lists with the id that was
    // just replaced.
    set_string("inputSource", "camera");
    EXPECT_EQ(chosen("inputFormat"), 0);
    EXPECT_EQ(options("inputFormat").front(), "Select...");
    // The render's resolution fails quietly: the camera record keeps what it had.
    previous_state().input.camera.profile.local_path = "/kept";
    const State rendered = render(0.0);
    EXPECT_EQ(rendered.input.camera.profile.local_path, "/kept");
    // The id is still taken from the parameter although no profile was found for it, so the record
    // can hold an id and a path that don't belong together.
    EXPECT_EQ(rendered.input.camera.profile.id, "gone");
}

class EmptyCameraListsTest : public CameraListsTest {
  protected:
    // The database file still exists, but without a single row. That is the case in which the
    // download button appears.
    void fill(talvoren::test::CameraDatabaseFile&) override {}
};

TEST_F(EmptyCameraListsTest, AnEmptyDatabaseShowsTheDownloadButton) {
    set_string("inputSource", "camera");
    EXPECT_FALSE(button_hidden());
    EXPECT_EQ(options("inputVendor"), (Options{"Select..."}));
}

class SharedCaptionListsTest : public CameraListsTest {
  protected:
    void fill(talvoren::test::CameraDatabaseFile& file) override {
        file.add_vendor({"v", "A vendor", "Vendor V", ""});
        file.add_model({"m1", "A model", "Model 1", "", {}, "v"});
        add_profile(file, "first", "Same", "m1");
        add_profile(file, "second", "Same", "m1");
    }
};

// Both profiles have the caption "Same", so a search by caption would stop at the first. Index 2
// less the leading entry is the second profile, and the stored id "second" must lead back to index
// 2.
TEST_F(SharedCaptionListsTest, AProfileIsFoundByItsPlaceWhenCaptionsRepeat) {
    set_string("inputSource", "camera");
    choose("inputVendor", 1);
    ASSERT_EQ(options("inputFormat"), (Options{"Deselect", "Same", "Same"}));
    choose("inputFormat", 2);
    EXPECT_EQ(text("inputFormatId"), "second");
    EXPECT_EQ(chosen("inputFormat"), 2);
}

}  // namespace
