/*
 * Checks how a State turns the profile ids it holds into file paths, flags and errors, and how
 * such a profile then reaches a rendered frame. The fixture points the user's local folder at a
 * temporary one and fills it with databases and LUT files, which a User made for the same app id
 * then finds. Film, camera and print profiles are resolved one at a time, then together, then as
 * part of saving. The last test carries a resolved camera profile through the cache and kernel to
 * the pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "kernels/input/camera_profile_kernel.h"
#include "platform/fnv1a64.h"
#include "processor/stream_input.h"
#include "src/film/user.h"
#include "src/profile_files/payload_key.h"
#include "src/profiles_gpu/profile_caches.h"
#include "states/print_media.h"
#include "states/state.h"
#include "tests/kernels/kernel_test_fixture.h"
#include "tests/platform/scratch.h"
#include "tests/src/camera/profile_rows.h"
#include "tests/src/film/film_database.h"
#include "tests/src/profiles_gpu/lut_files.h"

namespace talvoren {
namespace {

using test::ScopedEnv;
using test::TempFolder;

constexpr const char* app = "com.talvoren.bloom.v7";

// A container folder with film and camera databases whose profiles name files below it: two
// that are there, one that is not, and one whose path leads out of the folder.
class StateResolution : public ::testing::Test {
  protected:
    // The members declared below are ready before this body runs, so the environment already
    // points at the temporary folder while the databases are built.
    StateResolution() {
        std::filesystem::create_directories(container + "/LUTs/film");
        std::filesystem::create_directories(container + "/LUTs/camera");
        test::FilmDatabaseFile films(container + "/film_profiles_1_4.db");
        // The three rows differ only in id and path. The path of film-out leaves the container at
        // its first step, while film-gone stays inside but names a file that is never written.
        for (const auto& [id, path] : {std::pair{"film", "/LUTs/film/film.mlut"},
                                       std::pair{"film-gone", "/LUTs/film/gone.mlut"},
                                       std::pair{"film-out", "/../film.mlut"}}) {
            nlohmann::json document = test::film_document(id, 1);
            document["local_path"] = path;
            films.add(
                test::FilmRow(id, 1, true, true, true, 1110, nlohmann::json::to_msgpack(document)));
        }
        // A packet without payloads is enough, since the tests here look at the film file's path
        // and existence and do not load its tables.
        test::write_mlut_file(container + "/LUTs/film/film.mlut", {});
        test::CameraDatabaseFile cameras(container + "/camera_profile_1_4.db");
        cameras.add_vendor({"v", "Vendor", "", ""});
        cameras.add_model({"m", "Model", "", "", {}, "v"});
        // In the second path the first step up only cancels LUTs and the next one leaves the
        // container, so a check of how the path begins would not catch it.
        for (const auto& [id, path] : {std::pair{"cam", "/LUTs/camera/cam.clut"},
                                       std::pair{"cam-out", "/LUTs/../../cam.clut"}}) {
            platform::camera::ProfileInfo info;
            info.id = id;
            info.caption = id;
            info.vendor_id = "v";
            info.model_id = "m";
            info.format_id = id;
            info.local_path = path;
            cameras.add_profile(info, {});
        }
        // Written under the process's payload key instead of the test key, because the kernel in
        // the last test reads this file. Swapping red and blue makes a table that was not applied
        // show in the pixels, which an identity table would hide.
        test::write_clut_file(container + "/LUTs/camera/cam.clut",
                              test::square_lut_image(2, test::red_blue_swap),
                              profiles::profile_payload_key());
    }

    ~StateResolution() override { states::print_media_list(); }

    // The order of these members matters: the folder must exist before the variable names it, and
    // the three paths are built from it.
    TempFolder local;
    ScopedEnv user_local{"TALVOREN_USER_LOCAL", local.path()};
    const std::string container = local.path() + "/talvoren/" + app;
    const std::string film_cache = container + "/LUTs/film/cache";
    const std::string camera_cache = container + "/LUTs/camera/cache";
    State state;
};

TEST_F(StateResolution, FilmProfileFromTheDatabase) {
    struct Case {
        std::string id;
        int error;
        std::string local_path;
        bool is_exist;
    };
    // A missing file is no error: film-gone resolves with code 0 and only the existence flag turns
    // false. An unknown id gives 602 and keeps the old path and flag, yet the id and both folders
    // are still set.
    for (const Case& c : {Case{"film", 0, "/LUTs/film/film.mlut", true},
                          Case{"film-gone", 0, "/LUTs/film/gone.mlut", false},
                          Case{"unknown", 602, "/old", true}}) {
        const platform::User user(app, 12);
        State resolved;
        // Old values are set first so that a field the resolver leaves alone can be told from one
        // it writes.
        resolved.film.profile.local_path = "/old";
        resolved.film.profile.is_exist = true;
        EXPECT_EQ(resolved.resolve_film_profile(c.id, user).value(), c.error) << c.id;
        const states::CLutFile& p = resolved.film.profile;
        EXPECT_EQ(p.id, c.id);
        EXPECT_EQ(p.cache_dir_path, film_cache);
        EXPECT_EQ(p.storage_dir_path, container);
        EXPECT_EQ(p.local_path, c.local_path) << c.id;
        EXPECT_EQ(p.is_exist, c.is_exist) << c.id;
    }
}

TEST_F(StateResolution, APathOutOfTheContainerIsRefusedAndTheRecordKeepsItsOldPath) {
    const platform::User user(app, 12);
    state.film.profile.local_path = "/old";
    state.film.profile.is_exist = true;
    // The film path is refused before anything of the old file record is replaced, so path and
    // flag still belong together.
    EXPECT_TRUE(state.resolve_film_profile("film-out", user));
    EXPECT_EQ(state.film.profile.local_path, "/old");
    EXPECT_TRUE(state.film.profile.is_exist);

    // The camera branch looks up the database only for a camera source; with another space type
    // the bad path would go unnoticed.
    state.input.space.type = StreamSpace::camera_type;
    state.input.camera.profile.local_path = "/old";
    const Error error = state.resolve_camera_profile("cam-out", user, nullptr);
    EXPECT_EQ(error.value(), 605);
    // The message has to name the profile, so that a user with several can tell which one was
    // refused.
    EXPECT_NE(error.message().find("cam-out"), std::string::npos) << error.message();
    EXPECT_EQ(state.input.camera.profile.local_path, "/old");
    EXPECT_FALSE(state.input.camera.profile.is_exist);
}

TEST_F(StateResolution, CameraProfileOnTheCameraSource) {
    const platform::User user(app, 12);
    state.input.space.type = StreamSpace::camera_type;
    // Starts as the opposite of the expected result, so the check below proves that resolving
    // switches the camera profile on.
    state.input.camera.enabled = false;
    // Guards the starting value: if compression were already off, finding it off afterwards would
    // prove nothing.
    ASSERT_TRUE(state.film.compression_enabled);
    EXPECT_FALSE(state.resolve_camera_profile("cam", user, nullptr));
    const states::CLutFile& p = state.input.camera.profile;
    EXPECT_EQ(p.id, "cam");
    EXPECT_EQ(p.get_path(), container + "/LUTs/camera/cam.clut");
    EXPECT_EQ(p.get_cache_dir(), camera_cache);
    EXPECT_TRUE(p.is_exist);
    EXPECT_TRUE(state.input.camera.enabled);
    EXPECT_FALSE(state.film.compression_enabled);
    // As with film, an id the database does not hold gives 602.
    EXPECT_EQ(state.resolve_camera_profile("unknown", user, nullptr).value(), 602);
}

TEST_F(StateResolution, CameraProfileElsewhereChangesTheIdAndRefreshesTheSpaceFromTheList) {
    const platform::User user(app, 12);
    auto spaces = std::make_shared<processor::StreamInput>();
    StreamSpace listed = default_stream_space();
    listed.id = "listed";
    listed.name = "Listed";
    listed.type = 7;
    spaces->add_space(listed);
    // Snapshot for the fields that must stay as they were when the source is not a camera.
    const State before = state;

    // Only the id is set here. The whole space equals the listed one afterwards, so the lookup
    // goes by id and replaces every other field.
    state.input.space.id = "listed";
    EXPECT_FALSE(state.resolve_camera_profile("cam", user, spaces));
    EXPECT_EQ(state.input.camera.profile.id, "cam");
    // The path stays empty although the database knows cam: outside a camera source only the id is
    // taken over.
    EXPECT_EQ(state.input.camera.profile.local_path, "");
    EXPECT_EQ(state.input.camera.enabled, before.input.camera.enabled);
    EXPECT_EQ(state.film.compression_enabled, before.film.compression_enabled);
    EXPECT_EQ(state.input.space, listed);

    // An id that is not in the list does not survive: the whole space, id included, falls back to
    // the default without an error.
    state.input.space.id = "not listed";
    EXPECT_FALSE(state.resolve_camera_profile("cam", user, spaces));
    EXPECT_EQ(state.input.space, default_stream_space());

    // Without a list there is nothing to refresh from, so even a space whose name differs from its
    // listed entry is left alone.
    state.input.space = listed;
    state.input.space.name = "kept";
    EXPECT_FALSE(state.resolve_camera_profile("cam", user, nullptr));
    EXPECT_EQ(state.input.space.name, "kept");
}

TEST_F(StateResolution, PrintMediumFromTheList) {
    const platform::User user(app, 12);
    // Must come before the cases, since print:db is found in the list and not in the databases of
    // the fixture.
    states::add_print_media("print:db", "Database print", "/LUTs/print/p.mlut");
    // The list's entries: linear (normalize), cineon (compensate, cineon space), the database
    // one (compensate).
    struct Case {
        std::string id;
        bool enabled;
        std::string local_path;
        bool is_exist;
        bool normalize, compensate_paper, cineon;
    };
    // The two unknown cases part on the enabled flag. Disabled, the old path and existence stay
    // and the flags take the linear values; enabled, the existence is cleared and the flags keep
    // what was set before. For print:db the fixture writes no file, so the expected existence does
    // not stand for one it made.
    for (const Case& c : {Case{"linear", true, "", false, true, false, false},
                          Case{"cineon:film-log", true, "", false, false, true, true},
                          Case{"print:db", true, "/LUTs/print/p.mlut", true, false, true, false},
                          Case{"unknown", false, "/old", true, true, false, false},
                          Case{"unknown", true, "/old", false, false, true, true}}) {
        State resolved;
        resolved.print_options.enabled = c.enabled;
        resolved.print_options.print_media.profile.local_path = "/old";
        // Has to start as true, or the disabled unknown case, which keeps it, would look the same
        // as the enabled one, which clears it.
        resolved.print_options.print_media.profile.is_exist = true;
        // Flags the unknown enabled case must leave alone.
        resolved.film.profile.normalize = false;
        // Together with normalize these start as the opposite of what linear expects, so that case
        // proves all three are written.
        resolved.film.compensate_paper = true;
        resolved.print_options.cineon_print_space = true;
        // Unlike film and camera ids, an unknown print id is not an error.
        EXPECT_FALSE(resolved.resolve_print_profile(c.id, user));
        const states::CLutFile& p = resolved.print_options.print_media.profile;
        // Two cases share the id unknown, so the id alone would not tell which one failed.
        const std::string trace = c.id + (c.enabled ? " enabled" : " disabled");
        EXPECT_EQ(p.id, c.id) << trace;
        EXPECT_EQ(p.local_path, c.local_path) << trace;
        EXPECT_EQ(p.is_exist, c.is_exist) << trace;
        EXPECT_EQ(resolved.film.profile.normalize, c.normalize) << trace;
        EXPECT_EQ(resolved.film.compensate_paper, c.compensate_paper) << trace;
        EXPECT_EQ(resolved.print_options.cineon_print_space, c.cineon) << trace;
        // The full path and the cache folder are put together from the container and the entry's
        // relative path; the cache folder lies beside the file.
        if (c.id == "print:db") {
            EXPECT_EQ(p.get_path(), container + "/LUTs/print/p.mlut");
            EXPECT_EQ(p.get_cache_dir(), container + "/LUTs/print/cache");
        }
        if (c.id == "linear") {
            // A record with no file: nothing but the id of a default one.
            EXPECT_TRUE(p.normalize);
            EXPECT_EQ(p.get_path(), "");
            EXPECT_EQ(p.get_cache_dir(), "");
            EXPECT_EQ(p.id_hash, talvoren::fnv1a64("linear"));
        }
    }
}

TEST_F(StateResolution, APrintMediumInUserStorageOutOfTheContainerIsRefused) {
    const platform::User user(app, 12);
    // Two steps up from LUTs end above the container, as with cam-out.
    states::add_print_media("print:out", "Outside", "/LUTs/../../p.mlut");
    state.print_options.enabled = true;
    state.print_options.print_media.profile.local_path = "/old";
    state.print_options.print_media.profile.is_exist = true;
    const Error error = state.resolve_print_profile("print:out", user);
    EXPECT_EQ(error.value(), 605);
    // The refusal names the medium and, as for film, leaves both the old path and its flag in
    // place.
    EXPECT_NE(error.message().find("print:out"), std::string::npos) << error.message();
    EXPECT_EQ(state.print_options.print_media.profile.local_path, "/old");
    EXPECT_TRUE(state.print_options.print_media.profile.is_exist);
}

TEST_F(StateResolution, AllProfilesStopAtTheFirstFailingStep) {
    const platform::User user(app, 12);
    state.input.space.type = StreamSpace::camera_type;
    state.input.camera.profile.id = "cam";
    state.print_options.print_media.profile.id = "linear";
    // Film gets the unknown id while the camera and print ids are good, so any change to those two
    // parts would show that the work went on after the failure.
    state.film.profile.id = "unknown";
    const State before = state;
    EXPECT_EQ(state.resolve_profiles(user, nullptr).value(), 602);
    // Both parts equal the snapshot, which means film is resolved before print and input.
    EXPECT_EQ(state.print_options, before.print_options);
    EXPECT_EQ(state.input, before.input);

    // Only the film id changes; the same state then runs through all steps, and the camera path
    // shows that the later ones were reached.
    state.film.profile.id = "film";
    EXPECT_FALSE(state.resolve_profiles(user, nullptr));
    EXPECT_TRUE(state.film.profile.is_exist);
    EXPECT_EQ(state.input.camera.profile.local_path, "/LUTs/camera/cam.clut");
}

TEST_F(StateResolution, SaveWritesTheResolvedCopyAndSavesAfterAFailedResolution) {
    const platform::User user(app, 12);
    state.film.profile.id = "film";
    std::ostringstream out;
    EXPECT_FALSE(state.save_state(out, user));
    const nlohmann::json saved = nlohmann::json::parse(out.str());
    EXPECT_EQ(saved["state"]["film"]["profile"]["local_path"], "/LUTs/film/film.mlut");
    EXPECT_EQ(saved["state"]["film"]["profile"]["storage_dir_path"], container);
    // The caller's state keeps its empty path although the saved text has the full one, because
    // resolution works on a copy. Code that needs the paths after saving must resolve them itself.
    EXPECT_EQ(state.film.profile.local_path, "");

    state.film.profile.id = "unknown";
    std::ostringstream failed;
    // An id that cannot be resolved does not cost the user the save: no error comes back and the
    // id is written as it was.
    EXPECT_FALSE(state.save_state(failed, user));
    EXPECT_EQ(nlohmann::json::parse(failed.str())["state"]["film"]["profile"]["id"], "unknown");
}

// Database, file, cache and kernel together: the frame comes out mapped through the table the
// file holds.
class CameraProfileEndToEnd : public test::KernelTest {
  protected:
    // The caches are process-wide, so a profile left by an earlier test could otherwise be
    // returned instead of the file written here.
    void SetUp() override {
        test::KernelTest::SetUp();
        clear_profile_caches();
    }
    void TearDown() override {
        // Cleared before the base class tears down, so that cached profiles and their textures let
        // go while the GPU set-up they were made on is still there.
        clear_profile_caches();
        test::KernelTest::TearDown();
    }
};

TEST_F(CameraProfileEndToEnd, AResolvedProfileMapsTheFrameThroughItsTable) {
    // The databases and files of the resolution fixture.
    struct Files : StateResolution {
        // The fixture is an abstract test class; this empty body makes it possible to create one
        // as a plain object. Its constructor builds the files, and it must outlive the kernel,
        // because the folder belongs to it.
        void TestBody() override {}
    } files;
    const platform::User user(app, 12);
    State state;
    state.input.space.type = StreamSpace::camera_type;
    ASSERT_FALSE(state.resolve_camera_profile("cam", user, nullptr));
    ASSERT_TRUE(state.input.camera.profile.is_exist);

    // Width and height differ, so swapped dimensions or a wrong row length would not go unnoticed.
    const test::Image source = test::varied(23, 19);
    const Texture destination = test::blank(23, 19);
    CameraProfileKernel kernel(test::stream(), state, test::upload(source), destination, false, "");
    // Checked before process, so the profile has to be found and loaded while the kernel is being
    // constructed.
    ASSERT_TRUE(kernel.get_profile());
    // The depth is the points per axis: the level 2 image of the fixture gives 2 * 2 = 4.
    EXPECT_EQ(kernel.get_profile()->get_clut()->get_texture()->get_depth(), 4u);
    kernel.process();
    test::Image expected = source;
    for (test::Rgba& p : expected.pixels) {
        // The reference samples the swap on the same 4 points as the file, so (0.2, 0.5, 0.9)
        // comes out as (0.9, 0.5, 0.2) up to rounding. Values outside 0 to 1 are clamped first,
        // and alpha bypasses the table.
        const test::Colour c = test::trilinear(test::red_blue_swap, 4, {p.r, p.g, p.b});
        p = {c[0], c[1], c[2], p.a};
    }
    // The small tolerance leaves room for float rounding on the GPU and in the reference.
    EXPECT_TRUE(test::images_match(expected, test::download(destination), {.absolute = 2e-6}));
}

}  // namespace
}  // namespace talvoren
