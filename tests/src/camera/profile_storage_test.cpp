#include "src/camera/profile_storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/scratch.h"
#include "tests/src/camera/profile_rows.h"

namespace talvoren::platform {
namespace {

using talvoren::test::CameraDatabaseFile;
using talvoren::test::CameraProfileRow;
using talvoren::test::ScopedEnv;
using talvoren::test::TempFolder;

constexpr const char* test_mode_variable = "TALVOREN_TEST_MODE_PROFILES";

TEST(CameraProfileStorage, NamesDatabaseFileInTheFolder) {
    const TempFolder folder;
    const camera::ProfileStorage camera_storage(folder.path(), true);
    EXPECT_EQ(camera_storage.get_db_path(), folder / "camera_profile_1_4.db");
    EXPECT_EQ(camera_storage.get_directory(), folder.path());
}

TEST(CameraProfileStorage, FactoryTurnsFlagIntoReadOnly) {
    const TempFolder folder;
    EXPECT_TRUE(new_camera_profile_storage(folder.path(), 8)->is_read_only());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_FALSE(new_camera_profile_storage(folder.path(), 0)->is_read_only());
}

TEST(CameraProfileStorage, MissingFolderIsNeitherFatalNorCreated) {
    const TempFolder folder;
    const std::string missing = folder / "not_there";
    for (bool read_only : {true, false}) {
        EXPECT_NO_THROW(camera::ProfileStorage(missing, read_only));
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(CameraProfileStorage, ReadOnlyOnMissingFileFindsNothingAndCreatesNothing) {
    const TempFolder folder;
    camera::ProfileStorage storage(folder.path(), true);
    EXPECT_TRUE(storage.get_vendors().empty());
    EXPECT_TRUE(storage.get_models("v").empty());
    EXPECT_TRUE(storage.get_profiles("v", "m", -1).empty());
    EXPECT_EQ(storage.get_profile("p").error().value(), 400);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

camera::ProfileInfo profile(const std::string& id, const std::string& caption,
                            const std::string& model = "m") {
    camera::ProfileInfo info;
    info.id = id;
    info.caption = caption;
    info.vendor_id = "v";
    info.model_id = model;
    info.format_id = id;
    info.local_path = "/LUTs/camera/" + id + ".clut";
    return info;
}

template <class Info>
std::vector<std::string> ids(const std::vector<Info>& infos) {
    std::vector<std::string> out;
    for (const Info& info : infos) {
        out.push_back(info.id);
    }
    return out;
}

class CameraQueries : public ::testing::Test {
  protected:
    std::string db_path() const { return folder / "camera_profile_1_4.db"; }

    TempFolder folder;
    ScopedEnv no_test_mode{test_mode_variable, std::nullopt};
    CameraDatabaseFile file{db_path()};
};

TEST_F(CameraQueries, SchemaIsTheFileFormats) {
    const camera::CameraTables tables;
    for (const auto& [table, result] :
         sqlite::sync_schema(file.connection(), tables.schema, true)) {
        EXPECT_EQ(result, sqlite::SyncResult::already_in_sync) << table;
    }
}

TEST_F(CameraQueries, ListsFilterAndOrder) {
    file.add_vendor({"v", "Zeta", "", ""});
    file.add_vendor({"w", "Alpha", "", ""});
    file.add_vendor({"hidden", "Hidden", "", ""}, false);
    file.add_model({"m", "Model B", "", "", {}, "v"});
    file.add_model({"n", "Model A", "", "", {}, "v"});
    file.add_model({"o", "Other", "", "", {}, "w"});
    file.add_model({"h", "Hidden", "", "", {}, "v"}, false);
    file.add_profile(profile("p2", "B"), {});
    file.add_profile(profile("p1", "A"), {});
    file.add_profile(profile("photo", "C"), {.is_video_enabled = false});
    file.add_profile(profile("unpublished", "D"), {.is_published = false});
    file.add_profile(profile("old", "E"), {.db_version = 4});
    file.add_profile(profile("other_model", "F", "n"), {});
    camera::ProfileStorage storage(folder.path(), true);
    EXPECT_EQ(ids(storage.get_vendors()), (std::vector<std::string>{"w", "v"}));
    EXPECT_EQ(ids(storage.get_models("v")), (std::vector<std::string>{"n", "m"}));
    EXPECT_TRUE(storage.get_models("nobody").empty());
    EXPECT_EQ(ids(storage.get_profiles("v", "m", -1)),
              (std::vector<std::string>{"p1", "p2", "old"}));
    EXPECT_EQ(ids(storage.get_profiles("v", "m", 5)), (std::vector<std::string>{"p1", "p2"}));
    // Found though not listed: video disabled; not found: unpublished, or below the version.
    EXPECT_EQ(storage.get_profile("photo")->local_path, "/LUTs/camera/photo.clut");
    const Expected<camera::ProfileInfo> unpublished = storage.get_profile("unpublished");
    EXPECT_EQ(unpublished.error().value(), 602);
    EXPECT_EQ(unpublished.error().message(), "Camera profile has not been found...");
    EXPECT_TRUE(storage.get_profile("old", -1));
    EXPECT_EQ(storage.get_profile("old", 5).error().value(), 602);
    // Test mode counts as it was when the storage was made.
    const ScopedEnv test_mode(test_mode_variable, "1");
    EXPECT_EQ(ids(storage.get_vendors()), (std::vector<std::string>{"w", "v"}));
    camera::ProfileStorage testing(folder.path(), true);
    EXPECT_EQ(ids(testing.get_vendors()), (std::vector<std::string>{"w", "hidden", "v"}));
    EXPECT_EQ(ids(testing.get_models("v")), (std::vector<std::string>{"h", "n", "m"}));
    EXPECT_EQ(ids(testing.get_profiles("v", "m", -1)),
              (std::vector<std::string>{"p1", "p2", "unpublished", "old"}));
    EXPECT_TRUE(testing.get_profile("unpublished"));
}

TEST_F(CameraQueries, OneBadBlobEmptiesTheListAndFailsItsLookup) {
    file.add_vendor({"v", "Vendor", "", ""});
    file.add_vendor({"w", "Bad", "", ""}, true, std::vector<std::uint8_t>{0xc1});
    file.add_profile(profile("good", "A"), {});
    file.add_profile(profile("bad", "B"), {.data = std::vector<std::uint8_t>{0x80, 0xc0}});
    camera::ProfileStorage storage(folder.path(), true);
    EXPECT_TRUE(storage.get_vendors().empty());
    EXPECT_TRUE(storage.get_profiles("v", "m", -1).empty());
    EXPECT_EQ(storage.get_profile("bad").error().value(), 400);
    EXPECT_TRUE(storage.get_profile("good"));
}

TEST_F(CameraQueries, WritableOpenRepairsHashesUnderTheVersionRule) {
    file.add_profile(profile("zero", "A"), {.db_version = 2000, .hash = 0});
    file.add_profile(profile("stale", "B"), {.db_version = 1110, .hash = 12345});
    file.add_profile(profile("newer", "C"), {.db_version = 1111, .hash = 12345});
    camera::ProfileStorage reader(folder.path(), true);
    EXPECT_EQ(reader.get_profile("stale").error().value(), 602);
    camera::ProfileStorage writer(folder.path(), false);
    EXPECT_TRUE(reader.get_profile("zero"));
    EXPECT_TRUE(reader.get_profile("stale"));
    EXPECT_EQ(reader.get_profile("newer").error().value(), 602);
}

TEST_F(CameraQueries, ReadOnlyStorageChangesNothingOnDisk) {
    file.add_profile(profile("stale", "B"), {.hash = 1});
    const auto bytes = [&] {
        std::ifstream in(db_path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = bytes();
    camera::ProfileStorage storage(folder.path(), true);
    storage.get_profiles("v", "m", -1);
    EXPECT_EQ(bytes(), before);
}

TEST_F(CameraQueries, WritableStoragesOnOnePathSyncTheSchemaOnce) {
    camera::ProfileStorage first(folder.path(), false);
    file.connection().execute("DROP TABLE formats");
    camera::ProfileStorage second(folder.path(), false);
    second.get_vendors();
    sqlite::Statement tables = file.connection().prepare(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'formats'");
    ASSERT_TRUE(tables.step());
    EXPECT_EQ(tables.column_int64(0), 0);
}

}  // namespace
}  // namespace talvoren::platform
