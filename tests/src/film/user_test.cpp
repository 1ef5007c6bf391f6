/*
 * Checks the folders and databases that User derives from an app id and a flags word. The fixture
 * points TALVOREN_USER_LOCAL at a temporary folder, so the expected paths lie under that folder,
 * followed by /talvoren/ and the app id. One test compares LUT paths as strings. The parameterized
 * one builds a User per flags value, then checks the three storages and the files found on disk.
 */
#include "src/film/user.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "tests/platform/scratch.h"

namespace talvoren::platform {
namespace {

using talvoren::test::ScopedEnv;
using talvoren::test::TempFolder;

constexpr const char* app = "com.talvoren.bloom.v7";

class UserTest : public ::testing::Test {
  protected:
    std::string container() const { return local.path() + "/talvoren/" + app; }

    TempFolder local;
    // Members are initialized in declaration order, so local has to stay above this one: its path
    // is read here.
    ScopedEnv user_local{"TALVOREN_USER_LOCAL", local.path()};
};

TEST_F(UserTest, LutFolders) {
    const User user(app, 12);
    EXPECT_EQ(user.get_camera_lut_folder(true), "/LUTs/camera");
    EXPECT_EQ(user.get_film_lut_folder(true), "/LUTs/film");
    EXPECT_EQ(user.get_print_lut_folder(true), "/LUTs/print");
    EXPECT_EQ(user.get_camera_lut_folder(false), container() + "/LUTs/camera");
    EXPECT_EQ(user.get_film_lut_folder(false), container() + "/LUTs/film");
    EXPECT_EQ(user.get_print_lut_folder(false), container() + "/LUTs/print");
    EXPECT_EQ(user.get_camera_lut_cache_folder(), container() + "/LUTs/camera/cache");
    EXPECT_EQ(user.get_film_lut_cache_folder(), container() + "/LUTs/film/cache");
    EXPECT_EQ(user.get_print_lut_cache_folder(), container() + "/LUTs/print/cache");
}

// In the cases below, 4 makes film and print read-only together and 8 does the same for camera, so
// 12 sets both and 0 neither.
struct StorageFlags {
    std::uint32_t flags;
    bool film_read_only;
    bool camera_read_only;
};

class UserStorages : public UserTest, public ::testing::WithParamInterface<StorageFlags> {};

TEST_P(UserStorages, OpenInContainerAsFlagsSayAndOnlyWritableOnesCreateFiles) {
    const User user(app, GetParam().flags);
    ASSERT_NE(user.get_camera_storage(), nullptr);
    ASSERT_NE(user.get_film_storage(), nullptr);
    ASSERT_NE(user.get_print_storage(), nullptr);
    EXPECT_EQ(user.get_film_storage()->get_db_path(), container() + "/film_profiles_1_4.db");
    EXPECT_EQ(user.get_print_storage()->get_db_path(), container() + "/print_profiles_1_4.db");
    EXPECT_EQ(user.get_camera_storage()->get_db_path(), container() + "/camera_profile_1_4.db");
    EXPECT_EQ(user.get_film_storage()->is_read_only(), GetParam().film_read_only);
    EXPECT_EQ(user.get_print_storage()->is_read_only(), GetParam().film_read_only);
    EXPECT_EQ(user.get_camera_storage()->is_read_only(), GetParam().camera_read_only);
    std::set<std::string> files;
    // The iterator throws if the folder does not exist, so the container must be there even with
    // flags 12, where no file is expected.
    for (const auto& entry : std::filesystem::directory_iterator(container())) {
        files.insert(entry.path().filename().string());
    }
    std::set<std::string> written;
    if (!GetParam().film_read_only) {
        written = {"film_profiles_1_4.db", "print_profiles_1_4.db"};
    }
    if (!GetParam().camera_read_only) {
        written.insert("camera_profile_1_4.db");
    }
    // Comparing whole sets also fails on an unexpected extra file, not just on a missing database.
    EXPECT_EQ(files, written);
}

INSTANTIATE_TEST_SUITE_P(Flags, UserStorages,
                         ::testing::Values(StorageFlags{12, true, true},
                                           StorageFlags{4, true, false},
                                           StorageFlags{8, false, true},
                                           StorageFlags{0, false, false}));

}  // namespace
}  // namespace talvoren::platform
