#include "src/film/profile_storage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/scratch.h"

namespace talvoren::platform {
namespace {

using talvoren::test::TempFolder;

TEST(FilmProfileStorage, NamesDatabaseFilesInTheFolder) {
    const TempFolder folder;
    const film::ProfileStorage film_storage(folder.path(), true);
    const print::ProfileStorage print_storage(folder.path(), true);
    EXPECT_EQ(film_storage.get_file_name(), "film_profiles_1_4.db");
    EXPECT_EQ(film_storage.get_db_path(), folder / "film_profiles_1_4.db");
    EXPECT_EQ(print_storage.get_file_name(), "print_profiles_1_4.db");
    EXPECT_EQ(print_storage.get_db_path(), folder / "print_profiles_1_4.db");
    EXPECT_EQ(film_storage.get_directory(), folder.path());
}

TEST(FilmProfileStorage, FactoriesTurnFlagIntoReadOnly) {
    const TempFolder folder;
    EXPECT_TRUE(new_film_profile_storage(folder.path(), 4)->is_read_only());
    EXPECT_FALSE(new_film_profile_storage(folder.path(), 0)->is_read_only());
    EXPECT_TRUE(new_print_profile_storage(folder.path(), 4)->is_read_only());
    EXPECT_FALSE(new_print_profile_storage(folder.path(), 0)->is_read_only());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(FilmProfileStorage, MissingFolderIsNeitherFatalNorCreated) {
    const TempFolder folder;
    const std::string missing = folder / "not_there";
    for (bool read_only : {true, false}) {
        EXPECT_NO_THROW(film::ProfileStorage(missing, read_only));
        EXPECT_NO_THROW(print::ProfileStorage(missing, read_only));
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace talvoren::platform
