#include "src/camera/profile_storage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/scratch.h"

namespace talvoren::platform {
namespace {

using talvoren::test::TempFolder;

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

}  // namespace
}  // namespace talvoren::platform
